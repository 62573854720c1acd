// Build-time tool: rasterises a classification chart's zone map, kept as a small vector file, into
// the 8-bit device-independent bitmap that the chart lookup reads (information header, palette,
// rows bottom-up, no file header).
//
//   rasterize_zones <chart.zone> <output> [--palette chart|graf1] [--size WxH] [--indices i1,i2,...]
//
// A zone file holds, one statement a line ("#" starts a comment):
//   chart NAME WIDTH HEIGHT        name and pixel size of the bitmap
//   x lin|log MIN MAX              horizontal axis in the chart's own units
//   y lin|log MIN MAX              vertical axis
//   outside none|INDEX             whether some of the frame lies outside the chart
//   curve NAME x1 y1 x2 y2 ...     a polyline y = f(x), straight between vertices in display space;
//                                  NAME(x) is NaN outside its first and last vertex
//   let NAME = EXPR                a value for the statements below it
//   ring ZONE x1 y1 x2 y2 ...      a closed polygon of a zone (even-odd rule, display space)
//   zone ZONE [if EXPR]            the zone where the condition holds (always without one)
//   outside if EXPR                the outside index where the condition holds
// The statements are tried in order for every pixel; the first that matches paints it. A pixel
// that matches nothing is an error, so a map must cover its frame.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Default palette indices, one per zone in order: zone 1 paints with 164 and zone 14 with 8. The
// --indices option replaces the whole list.
constexpr uint8_t kZoneIndexSequence[14] = {164, 1, 79, 103, 251, 113, 232, 210, 213, 7, 102, 239, 55, 8};
const double kNaN = std::nan("");

// Marking it noreturn lets a function such as parseAtom end in a call to it without a return
// value. main catches the exception and turns it into a message and exit code 1.
[[noreturn]] void fail(const std::string &message)
{
  throw std::runtime_error(message);
}

// Maps between the chart's own units and display space, where pixels are evenly spaced. On a log
// axis display space is the base-10 logarithm, so 100 becomes 2 and back. Zero and negative values
// have no place on a log axis and give NaN.
struct Axis {
  bool log = false;
  double min = 0, max = 1;
  double toDisplay(double v) const { return log ? (v > 0 ? std::log10(v) : kNaN) : v; }
  double fromDisplay(double d) const { return log ? std::pow(10.0, d) : d; }
};

struct Curve {
  std::vector<double> X, Y; // display space, X increasing
};

struct Ring {
  std::vector<double> X, Y; // display space
  // Even-odd test: counts the edges crossed by a ray from the point towards larger x. For the
  // square (0,0) (2,0) (2,2) (0,2) and the point (1,1), only the right edge at x = 2 lies beyond
  // the point, so one flip leaves it inside.
  bool contains(double px, double py) const
  {
    bool inside = false;
    const size_t n = X.size();
    // j trails i by one and starts at the last vertex, so the closing edge is tested without
    // repeating the first vertex in the zone file.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      // The strict comparison on both ends counts a vertex lying on the ray for just one of two
      // edges that pass through it. It also skips horizontal edges, which keeps the division below
      // from having a zero divisor.
      if ((Y[i] > py) != (Y[j] > py)) {
        const double xCross = X[j] + (py - Y[j]) * (X[i] - X[j]) / (Y[i] - Y[j]);
        if (px < xCross)
          inside = !inside;
      }
    }
    return inside;
  }
};

// --- expressions ------------------------------------------------------------------------------

struct Env {
  // x and y are in chart units, not display space. vars holds the let values and lives on from
  // pixel to pixel; zoneAt overwrites each entry when it reaches the let.
  double x = 0, y = 0;
  std::map<std::string, double> vars;
};

using Expr = std::function<double(const Env &)>;

struct Chart;

// Recursive descent parser that turns text into nested closures, so the text is parsed once and
// the result evaluated per pixel. Precedence from loosest to tightest: or, and, not, comparison,
// sum, product, unary minus, power. Each parse method starts with m_token on its first token and
// leaves it on the first one it did not use.
class Parser
{
public:
  Parser(const std::string &text, const Chart &chart) : m_text(text), m_chart(chart) { next(); }
  Expr parse()
  {
    Expr e = parseOr();
    // The empty token marks the end of the text. Anything left here could not be attached to the
    // expression, such as the second operator in "1 < x < 3", because comparisons do not chain.
    if (m_token != "")
      fail("unexpected '" + m_token + "' in: " + m_text);
    return e;
  }

private:
  void next();
  Expr parseOr();
  Expr parseAnd();
  Expr parseNot();
  Expr parseCmp();
  Expr parseSum();
  Expr parseProd();
  Expr parseUnary();
  Expr parsePow();
  Expr parseAtom();
  void expect(const std::string &t)
  {
    if (m_token != t)
      fail("expected '" + t + "' in: " + m_text);
    next();
  }

  std::string m_text;
  size_t m_pos = 0;
  std::string m_token;
  const Chart &m_chart;
};

// One ordered step of the map. condition holds the value to store for a Let and the test for Zone
// and Outside; ring is filled for RingZone alone.
struct Statement {
  enum Kind { Let, Zone, RingZone, Outside } kind;
  std::string name;
  int zone = 0;
  Expr condition; // empty: always
  Ring ring;
};

struct Chart {
  std::string name;
  int width = 0, height = 0;
  Axis x, y;
  // Palette index for pixels outside the chart. It is a setting of the whole chart, whereas
  // "outside if" adds a statement that decides which pixels get it.
  int outside = -1; // -1: none
  std::map<std::string, Curve> curves;
  std::vector<Statement> statements;

  // Interpolates in display space, so a segment is straight on the drawn chart. With a linear x
  // axis and a log y axis, a curve from (0, 1) to (2, 100) gives at x = 1 a display value of 1,
  // which is 10, not 50.5.
  double curveAt(const Curve &c, double xValue) const
  {
    const double X = x.toDisplay(xValue);
    if (std::isnan(X) || X < c.X.front() || X > c.X.back())
      return kNaN;
    for (size_t i = 1; i < c.X.size(); ++i)
      if (X <= c.X[i]) {
        // Vertices may share an x to form a vertical step, and there the earliest one supplies the
        // value. The zero-width case arises when the curve starts with such a step; t = 0 then
        // avoids dividing zero by zero.
        const double t = c.X[i] == c.X[i - 1] ? 0 : (X - c.X[i - 1]) / (c.X[i] - c.X[i - 1]);
        return y.fromDisplay(c.Y[i - 1] + t * (c.Y[i] - c.Y[i - 1]));
      }
    return kNaN;
  }
};

void Parser::next()
{
  while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
    ++m_pos;
  if (m_pos >= m_text.size()) {
    m_token = "";
    return;
  }
  const char c = m_text[m_pos];
  if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
    size_t end = m_pos;
    while (end < m_text.size() &&
           (std::isdigit(static_cast<unsigned char>(m_text[end])) || m_text[end] == '.' ||
            ((m_text[end] == 'e' || m_text[end] == 'E') && end + 1 < m_text.size())))
      ++end;
    m_token = m_text.substr(m_pos, end - m_pos);
    m_pos = end;
    return;
  }
  if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
    size_t end = m_pos;
    while (end < m_text.size() &&
           (std::isalnum(static_cast<unsigned char>(m_text[end])) || m_text[end] == '_'))
      ++end;
    m_token = m_text.substr(m_pos, end - m_pos);
    m_pos = end;
    return;
  }
  // Two-character operators must be tried before the single-character case, or "<=" would be read
  // as "<" followed by "=".
  if ((c == '<' || c == '>' || c == '=') && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '=') {
    m_token = m_text.substr(m_pos, 2);
    m_pos += 2;
    return;
  }
  m_token = std::string(1, c);
  ++m_pos;
}

Expr Parser::parseOr()
{
  Expr left = parseAnd();
  while (m_token == "or") {
    next();
    Expr right = parseAnd();
    // Both sides are captured by value, since the locals are gone when the closure runs. The right
    // side is evaluated only if the left one is zero.
    left = [left, right](const Env &e) { return (left(e) != 0 || right(e) != 0) ? 1.0 : 0.0; };
  }
  return left;
}

Expr Parser::parseAnd()
{
  Expr left = parseNot();
  while (m_token == "and") {
    next();
    Expr right = parseNot();
    left = [left, right](const Env &e) { return (left(e) != 0 && right(e) != 0) ? 1.0 : 0.0; };
  }
  return left;
}

Expr Parser::parseNot()
{
  // Binds looser than a comparison, so "not y < c(x)" negates the whole comparison. Where the
  // curve c has no value that comparison is false and the negation true, while "y >= c(x)" is
  // false there; the two forms are not interchangeable.
  if (m_token == "not") {
    next();
    Expr inner = parseNot();
    return [inner](const Env &e) { return inner(e) != 0 ? 0.0 : 1.0; };
  }
  return parseCmp();
}

Expr Parser::parseCmp()
{
  Expr left = parseSum();
  const std::string op = m_token;
  if (op != "<" && op != "<=" && op != ">" && op != ">=" && op != "==")
    return left;
  next();
  Expr right = parseSum();
  // A comparison with a missing value (a curve outside its range) is false.
  return [left, right, op](const Env &e) {
    const double a = left(e), b = right(e);
    bool r = false;
    if (op == "<")
      r = a < b;
    else if (op == "<=")
      r = a <= b;
    else if (op == ">")
      r = a > b;
    else if (op == ">=")
      r = a >= b;
    else
      r = a == b;
    return r ? 1.0 : 0.0;
  };
}

Expr Parser::parseSum()
{
  Expr left = parseProd();
  // The loop groups from the left: 7 - 2 - 1 is (7 - 2) - 1 = 4. plus is fixed while parsing
  // because m_token has moved on by the time the closure runs.
  while (m_token == "+" || m_token == "-") {
    const bool plus = m_token == "+";
    next();
    Expr right = parseProd();
    left = [left, right, plus](const Env &e) { return plus ? left(e) + right(e) : left(e) - right(e); };
  }
  return left;
}

Expr Parser::parseProd()
{
  Expr left = parseUnary();
  while (m_token == "*" || m_token == "/") {
    const bool times = m_token == "*";
    next();
    Expr right = parseUnary();
    left = [left, right, times](const Env &e) { return times ? left(e) * right(e) : left(e) / right(e); };
  }
  return left;
}

Expr Parser::parseUnary()
{
  // The minus applies to a whole power, so -x^2 at x = 3 is -9. The recursion also accepts
  // repeated signs.
  if (m_token == "-") {
    next();
    Expr inner = parseUnary();
    return [inner](const Env &e) { return -inner(e); };
  }
  return parsePow();
}

Expr Parser::parsePow()
{
  Expr base = parseAtom();
  if (m_token == "^") {
    next();
    // Reading the exponent as a unary expression permits 2^-1 = 0.5 and groups from the right:
    // 2^3^2 is 2^9 = 512.
    Expr exponent = parseUnary();
    return [base, exponent](const Env &e) { return std::pow(base(e), exponent(e)); };
  }
  return base;
}

Expr Parser::parseAtom()
{
  if (m_token == "(") {
    next();
    Expr inner = parseOr();
    expect(")");
    return inner;
  }
  if (m_token.empty())
    fail("expression ends early: " + m_text);
  if (std::isdigit(static_cast<unsigned char>(m_token[0])) || m_token[0] == '.') {
    const double v = std::stod(m_token);
    next();
    return [v](const Env &) { return v; };
  }
  const std::string name = m_token;
  next();
  // A name without a parenthesis is a value. x and y are settled here, but other names are looked
  // up during evaluation, so an unknown one is reported when a pixel first reaches it, not when
  // the zone file is read.
  if (m_token != "(") {
    if (name == "x")
      return [](const Env &e) { return e.x; };
    if (name == "y")
      return [](const Env &e) { return e.y; };
    return [name](const Env &e) {
      auto it = e.vars.find(name);
      if (it == e.vars.end())
        fail("unknown name " + name);
      return it->second;
    };
  }
  next();
  std::vector<Expr> args;
  if (m_token != ")") {
    args.push_back(parseOr());
    while (m_token == ",") {
      next();
      args.push_back(parseOr());
    }
  }
  expect(")");
  // Checks the argument count while parsing, so the error carries the line of the zone file.
  const auto arity = [&](size_t n) {
    if (args.size() != n)
      fail(name + " takes " + std::to_string(n) + " argument(s)");
  };
  // Curves are searched before the built-in functions, so a curve called exp would hide the
  // function. The lookup happens now, which means a curve has to be declared above the statements
  // that use it.
  if (auto it = m_chart.curves.find(name); it != m_chart.curves.end()) {
    arity(1);
    // Adding more curves does not move existing map entries, so this pointer survives the later
    // curve statements.
    const Curve *curve = &it->second;
    const Chart *chart = &m_chart;
    Expr a = args[0];
    return [curve, chart, a](const Env &e) { return chart->curveAt(*curve, a(e)); };
  }
  if (name == "log10" || name == "exp" || name == "sqrt" || name == "abs") {
    arity(1);
    Expr a = args[0];
    double (*f)(double) = name == "log10"  ? static_cast<double (*)(double)>(std::log10)
                          : name == "exp"  ? static_cast<double (*)(double)>(std::exp)
                          : name == "sqrt" ? static_cast<double (*)(double)>(std::sqrt)
                                           : static_cast<double (*)(double)>(std::fabs);
    return [f, a](const Env &e) { return f(a(e)); };
  }
  if (name == "clamp") {
    arity(3);
    Expr v = args[0], lo = args[1], hi = args[2];
    // fmax and fmin prefer a number to NaN, so a missing curve value becomes the lower limit:
    // clamp(NaN, 0, 1) is 0. Clamping therefore hides the gap from later comparisons.
    return [v, lo, hi](const Env &e) { return std::fmin(std::fmax(v(e), lo(e)), hi(e)); };
  }
  fail("unknown function " + name);
}

// --- the zone file ----------------------------------------------------------------------------

std::vector<double> numbers(std::istringstream &in)
{
  // Takes the rest of the line. An item that does not start as a number makes stod throw, which
  // readChart reports with the line number.
  std::vector<double> values;
  std::string item;
  while (in >> item)
    values.push_back(std::stod(item));
  return values;
}

Axis readAxis(std::istringstream &in)
{
  Axis a;
  std::string scale;
  in >> scale >> a.min >> a.max;
  if (scale != "lin" && scale != "log")
    fail("axis scale must be lin or log");
  a.log = scale == "log";
  return a;
}

// Reads the file in one pass, so order matters: the axes must precede curves and rings, whose
// vertices are converted to display space as they are read, and curves must precede expressions
// that call them.
Chart readChart(const std::string &path)
{
  std::ifstream file(path);
  if (!file)
    fail("cannot open " + path);
  Chart chart;
  std::string line;
  int lineNo = 0;
  while (std::getline(file, line)) {
    ++lineNo;
    // Cutting the comment first leaves comment lines blank, and a blank line yields no keyword and
    // is skipped.
    if (const size_t hash = line.find('#'); hash != std::string::npos)
      line.erase(hash);
    std::istringstream in(line);
    std::string keyword;
    if (!(in >> keyword))
      continue;
    // Catches errors from parsing and number conversion alike and rethrows them with the path and
    // line number in front.
    try {
      if (keyword == "chart") {
        in >> chart.name >> chart.width >> chart.height;
      } else if (keyword == "x") {
        chart.x = readAxis(in);
      } else if (keyword == "y") {
        chart.y = readAxis(in);
      } else if (keyword == "outside") {
        std::string rest;
        std::getline(in, rest);
        std::istringstream r(rest);
        std::string first;
        r >> first;
        if (first == "none") {
          chart.outside = -1;
        } else if (first == "if") {
          Statement s{Statement::Outside, "", 0, nullptr, {}};
          std::string text;
          std::getline(r, text);
          s.condition = Parser(text, chart).parse();
          chart.statements.push_back(std::move(s));
        } else {
          chart.outside = std::stoi(first);
        }
      } else if (keyword == "curve") {
        std::string name;
        in >> name;
        const std::vector<double> v = numbers(in);
        if (v.size() < 4 || v.size() % 2)
          fail("a curve needs at least two vertices");
        Curve c;
        for (size_t i = 0; i < v.size(); i += 2) {
          c.X.push_back(chart.x.toDisplay(v[i]));
          c.Y.push_back(chart.y.toDisplay(v[i + 1]));
          // curveAt searches the segments from left to right and needs ascending x. Equal
          // neighbours pass, which allows vertical steps.
          if (i && c.X.back() < c.X[c.X.size() - 2])
            fail("curve " + name + ": vertices must run left to right");
        }
        chart.curves[name] = std::move(c);
      } else if (keyword == "ring") {
        Statement s{Statement::RingZone, "", 0, nullptr, {}};
        in >> s.zone;
        const std::vector<double> v = numbers(in);
        if (v.size() < 6 || v.size() % 2)
          fail("a ring needs at least three vertices");
        for (size_t i = 0; i < v.size(); i += 2) {
          s.ring.X.push_back(chart.x.toDisplay(v[i]));
          s.ring.Y.push_back(chart.y.toDisplay(v[i + 1]));
        }
        chart.statements.push_back(std::move(s));
      } else if (keyword == "let") {
        Statement s{Statement::Let, "", 0, nullptr, {}};
        std::string eq, text;
        in >> s.name >> eq;
        // The name and the equals sign are read as separate words, so spaces are required around
        // the sign.
        if (eq != "=")
          fail("let NAME = EXPR");
        std::getline(in, text);
        s.condition = Parser(text, chart).parse();
        chart.statements.push_back(std::move(s));
      } else if (keyword == "zone") {
        Statement s{Statement::Zone, "", 0, nullptr, {}};
        in >> s.zone;
        std::string word;
        // Without a further word the condition stays empty and the zone takes every pixel that
        // reaches it, so statements placed after it have no effect.
        if (in >> word) {
          if (word != "if")
            fail("zone N [if EXPR]");
          std::string text;
          std::getline(in, text);
          s.condition = Parser(text, chart).parse();
        }
        chart.statements.push_back(std::move(s));
      } else {
        fail("unknown statement " + keyword);
      }
    } catch (const std::exception &e) {
      fail(path + ":" + std::to_string(lineNo) + ": " + e.what());
    }
  }
  // Both sizes must be at least 2 because main divides by width - 1 and height - 1 to put the
  // first and last pixels on the frame.
  if (chart.name.empty() || chart.width <= 1 || chart.height <= 1)
    fail(path + ": chart NAME WIDTH HEIGHT missing");
  return chart;
}

// Zone of one pixel; -1 when nothing matched, -2 for outside.
int zoneAt(const Chart &chart, Env &env, double X, double Y)
{
  // Expressions work in chart units, while rings are tested with the display coordinates X and Y
  // directly.
  env.x = chart.x.fromDisplay(X);
  env.y = chart.y.fromDisplay(Y);
  for (const Statement &s : chart.statements) {
    switch (s.kind) {
    case Statement::Let:
      // Runs in file order for each pixel, so statements below see this pixel's value. A let may
      // build on earlier ones.
      env.vars[s.name] = s.condition(env);
      break;
    case Statement::Zone:
      if (!s.condition || s.condition(env) != 0)
        return s.zone;
      break;
    case Statement::RingZone:
      if (s.ring.contains(X, Y))
        return s.zone;
      break;
    case Statement::Outside:
      if (s.condition(env) != 0)
        return -2;
      break;
    }
  }
  return -1;
}

void put16(std::string &out, uint16_t v)
{
  // Low byte first, as the bitmap format requires: 8 is written as 08 00.
  out.push_back(char(v & 0xff));
  out.push_back(char(v >> 8));
}
void put32(std::string &out, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    out.push_back(char((v >> (8 * i)) & 0xff));
}

struct Rgb {
  int r, g, b;
};

// Ten fixed colours at each end and a computed mix between them. Entry 10, for example, is red 32
// * 2 = 64, green 32 * 1 = 32 and blue 0.
std::vector<Rgb> chartPalette()
{
  std::vector<Rgb> p(256);
  const Rgb low[10] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                       {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
  const Rgb high[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
  for (int i = 0; i < 10; ++i)
    p[size_t(i)] = low[i];
  for (int i = 10; i < 246; ++i)
    p[size_t(i)] = {32 * (i % 8), 32 * ((i / 8) % 8), 64 * (i / 64)};
  for (int i = 0; i < 10; ++i)
    p[size_t(246 + i)] = high[i];
  return p;
}

// A 6 x 6 x 6 colour cube in steps of 51, then 40 greys. Entry 43 is 1, 1, 1 in the cube and so
// (51, 51, 51); the greys run from 0 at entry 216 to 255 at entry 255.
std::vector<Rgb> graf1Palette()
{
  std::vector<Rgb> p(256);
  for (int i = 0; i < 216; ++i)
    p[size_t(i)] = {51 * (i / 36), 51 * ((i / 6) % 6), 51 * (i % 6)};
  for (int i = 216; i < 256; ++i) {
    const int g = (i - 216) * 255 / 39;
    p[size_t(i)] = {g, g, g};
  }
  return p;
}

} // namespace

int main(int argc, char **argv)
{
  try {
    if (argc < 3)
      fail("usage: rasterize_zones <chart.zone> <output> [--palette chart|graf1] [--size WxH] [--indices "
           "i,...]");
    Chart chart = readChart(argv[1]);
    std::vector<Rgb> palette = chartPalette();
    std::vector<int> indices(std::begin(kZoneIndexSequence), std::end(kZoneIndexSequence));
    for (int i = 3; i + 1 < argc; i += 2) {
      const std::string option = argv[i], value = argv[i + 1];
      if (option == "--palette") {
        palette = value == "graf1" ? graf1Palette() : chartPalette();
      } else if (option == "--size") {
        // Overrides the size from the zone file. The map scales with it, because zones are defined
        // in axis coordinates and not in pixels.
        if (std::sscanf(value.c_str(), "%dx%d", &chart.width, &chart.height) != 2)
          fail("--size WxH");
      } else if (option == "--indices") {
        indices.clear();
        std::istringstream in(value);
        std::string item;
        while (std::getline(in, item, ','))
          indices.push_back(std::stoi(item));
      } else {
        fail("unknown option " + option);
      }
    }
    const int w = chart.width, h = chart.height;
    // The frame in display space. On a log axis from 1 to 1000 it runs from 0 to 3, so with 301
    // columns column 100 falls on 1, the value 10.
    const double x0 = chart.x.toDisplay(chart.x.min), x1 = chart.x.toDisplay(chart.x.max);
    const double y0 = chart.y.toDisplay(chart.y.min), y1 = chart.y.toDisplay(chart.y.max);
    // Outlines that end exactly on the frame are sampled a hair inside it.
    const double ex = (x1 - x0) * 1e-9, ey = (y1 - y0) * 1e-9;
    // Bitmap rows are padded to a multiple of four bytes: a width of 301 gives a stride of 304.
    // The padding keeps the initial zero.
    const int stride = (w + 3) / 4 * 4;
    std::vector<uint8_t> pixels(size_t(stride) * size_t(h), 0);
    Env env;
    for (int r = 0; r < h; ++r) {
      // Row 0 is the top of the chart and has the largest y; the last row has the smallest.
      double Y = y1 - r * (y1 - y0) / (h - 1);
      Y = r == 0 ? Y - ey : (r == h - 1 ? Y + ey : Y);
      for (int c = 0; c < w; ++c) {
        double X = x0 + c * (x1 - x0) / (w - 1);
        X = c == 0 ? X + ex : (c == w - 1 ? X - ex : X);
        const int zone = zoneAt(chart, env, X, Y);
        uint8_t index = 0;
        // Zone 0 in the file means the same as a matching "outside if", and both need an outside
        // index.
        if (zone == -2 || zone == 0) {
          if (chart.outside < 0)
            fail(chart.name + ": pixel " + std::to_string(c) + "," + std::to_string(r) +
                 " lies outside a chart without outside");
          index = uint8_t(chart.outside);
        } else if (zone == -1) {
          // An unmatched pixel stops the run only if the chart has no outside index; otherwise it
          // is painted as outside.
          if (chart.outside < 0)
            fail(chart.name + ": pixel " + std::to_string(c) + "," + std::to_string(r) + " matches no zone");
          index = uint8_t(chart.outside);
        } else if (zone > int(indices.size())) {
          fail(chart.name + ": zone " + std::to_string(zone) + " has no palette index");
        } else {
          // Zones count from 1 and the list from 0.
          index = uint8_t(indices[size_t(zone - 1)]);
        }
        // Rows are stored bottom-up.
        pixels[size_t(h - 1 - r) * size_t(stride) + size_t(c)] = index;
      }
    }
    std::string out;
    put32(out, 40);
    put32(out, uint32_t(w));
    // A positive height tells readers that the rows are stored bottom-up, which matches the order
    // in pixels.
    put32(out, uint32_t(h));
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);
    put32(out, uint32_t(pixels.size()));
    put32(out, 3780);
    put32(out, 3780);
    // Zero colours used means the full 256 entries for 8 bits per pixel, so the pixels begin at
    // byte 40 + 256 * 4 = 1064.
    put32(out, 0);
    put32(out, 0);
    for (const Rgb &c : palette) {
      // Palette entries are stored blue, green, red and a reserved zero byte.
      out.push_back(char(c.b));
      out.push_back(char(c.g));
      out.push_back(char(c.r));
      out.push_back(0);
    }
    out.append(reinterpret_cast<const char *>(pixels.data()), pixels.size());
    // Opened only after the whole bitmap is built, so a map that fails earlier leaves an existing
    // output file untouched.
    std::ofstream file(argv[2], std::ios::binary);
    file.write(out.data(), std::streamsize(out.size()));
    // A failed open also leaves the stream in a failed state, so this check reports both that and
    // a failed write.
    if (!file)
      fail(std::string("cannot write ") + argv[2]);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "rasterize_zones: %s\n", e.what());
    return 1;
  }
}
