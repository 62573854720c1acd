// The second user of the lock tests: a separate program copy that opens the same database and,
// line by line on standard input, takes, releases or checks edit locks and loads and saves holes.
// Arguments: "sqlite <file>" or "pg <socket folder> <database>", then the user and computer name.
// It prints "ready" once the database is open and one line per command, or "cannot open" and
// the messages it was shown.
#include "DatabaseModule.h"
#include "HoleFixture.h"
#include "UserInteraction.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5)
    return 2;
  TConnectionSettings settings;
  int next = 2;
  if (args[1] == "sqlite") {
    settings = TConnectionSettings(args[2]);
    next = 3;
  } else {
    settings = TConnectionSettings(args[2], "suite", QString(), args[3]);
    next = 4;
  }
  const QString user = args.value(next), computer = args.value(next + 1);
  ui::ScriptedInteraction interaction; // answers No to every question
  ui::setCurrent(&interaction);
  HoleWorld world;
  TdbModule module(settings, &world.Properties, [](TConnectionSettings &, bool) { return cdrCancelled; });
  if (!module.OpenDatabase()) {
    std::cout << "cannot open" << std::endl;
    for (const auto &shown : interaction.shown)
      std::cout << shown.text.toStdString() << std::endl;
    return 1;
  }
  module.HoleAccess.UserName = [user] { return user; };
  module.HoleAccess.ComputerName = [computer] { return computer; };
  auto hole = world.EmptyHole();
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    const QStringList words = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
      continue;
    const QString command = words[0];
    const int id = words.value(1).toInt();
    try {
      if (command == "take") {
        std::cout << (module.TakeHoleEditFlag(id) ? "taken" : "held") << std::endl;
      } else if (command == "load") {
        std::cout << (module.LoadHoleFromDatabase(hole.get(), id, true, false) ? "loaded" : "refused")
                  << std::endl;
      } else if (command == "save") {
        if (hole->Layers.Count() > 0)
          hole->Layers.Delete(0);
        std::cout << (module.SaveHoleToDatabase(hole.get()) ? "saved"
                                                            : "failed " + module.LastSaveError.toStdString())
                  << std::endl;
      } else if (command == "release") {
        hole->HoleID = id;
        module.ClearHoleEditFlag(hole.get());
        std::cout << "released" << std::endl;
      } else if (command == "quit") {
        break;
      } else {
        std::cout << "unknown" << std::endl;
      }
    } catch (const std::exception &error) {
      std::cout << "error " << error.what() << std::endl;
    }
  }
  ui::setCurrent(nullptr);
  return 0;
}
