# uninstall/: Uninstall.exe, the launcher of the real uninstaller.
velmora_sources(PURE_SOURCES uninstaller_command.cpp)
velmora_sources(UNINSTALL_SOURCES main.cpp private_folder.cpp removal.cpp)
# The folder maker's hook point, which the test build fills.
velmora_sources(UNINSTALL_HOOKS folder_hooks.cpp)
velmora_sources(UNINSTALL_RESOURCES uninstall.rc)
