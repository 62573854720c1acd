#pragma once
// The launcher's and the setup's whole runs, as their main functions call them.

// The launcher: its window over its own folder, maximised, until it is closed. An application made
// already (a test's) is used as it is.
int InstallMain(int argc, char **argv);

// The setup. Without arguments it asks in its window; "--prefix DIR" lays the suite out in DIR/bin
// and "--postgres CONNINFO" makes the database program's tables on an empty server database,
// neither asking anything (messages to the standard streams). 0 on success.
int SetupMain(int argc, char **argv);
