#pragma once
// Hooks the windows that work with pairs of records into the main window's menus.
class TfrmSeismicMain;

void InstallVelocityWindows(TfrmSeismicMain &window);
