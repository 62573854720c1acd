# The headless calculations behind the comparison, multichart and test windows.
suite_library(apps_seismic DEPS seismic_core lib_platform Qt6::Core Qt6::Gui)
