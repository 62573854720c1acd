// The dimension commands: linear (horizontal), aligned and ordinate, in the current dimension style.
#include "CadCommands.h"

namespace cad
{

namespace
{

QString dimension(const CommandContext &c, int kind)
{
  c.make(TypeDimension, [&](Entity &e) {
    e.dimKind = kind;
    e.styleId = c.drawing.currentDimStyle;
    for (size_t i = 0; i < 3; ++i) {
      const QPointF p = c.inputs[std::min(i, c.inputs.size() - 1)].p;
      e.points.push_back(Vertex{p.x(), p.y(), 0});
    }
  });
  return {};
}

std::vector<CommandStep> twoOrigins()
{
  return {CommandStep{Ask::Point, QStringLiteral("Specify first extension line origin:"), 0, {}},
          CommandStep{Ask::Point, QStringLiteral("Specify second extension line origin:"), 0,
                      [](const CommandContext &c, const CommandInput &in) {
                        return c.inputs.back().p == in.p ? QStringLiteral("The origins must differ.")
                                                         : QString();
                      }},
          CommandStep{Ask::Point, QStringLiteral("Specify dimension line location:"), 0, {}}};
}

} // namespace

void addDimensionRecipes(std::vector<CommandRecipe> &r)
{
  r.push_back({290, false, twoOrigins(), [](const CommandContext &c) { return dimension(c, 1); }});
  r.push_back({291, false, twoOrigins(), [](const CommandContext &c) { return dimension(c, 2); }});
  r.push_back({292,
               false,
               {CommandStep{Ask::Point, QStringLiteral("Specify feature location:"), 0, {}},
                CommandStep{Ask::Point, QStringLiteral("Specify leader endpoint location:"), 0, {}}},
               [](const CommandContext &c) { return dimension(c, 5); }});
}

} // namespace cad
