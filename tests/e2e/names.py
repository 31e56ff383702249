"""The product's names as the tests, the benchmark and the show see them,
spelled once for all of them: its files, where they go, and the titles of
its windows. (The programs' own spelling is common/shared_names.h and the
build's.)"""

PRODUCT = "Velmora"              # the product's name: its version resource, uninstall entry and user folder

# The files of a release, side by side in the install folder.
HOST_FILE = "Velmora.scr"
RENDERER_FILE = "Velmora.dll"
UNINSTALLER_FILE = "Velmora-uninstaller.exe"
# What the host writes: its settings beside it, its log and the desktop's snapshot in the user folder.
SETTINGS_FILE = "Velmora.ini"
LOG_FILE = "Velmora.log"
OLD_LOG_FILE = "Velmora.old.log"
SNAPSHOT_FILE = "Velmora.bmp"
# The benchmark's builds: the renderer and the host with timing hooks, and the floor.
BENCH_RENDERER_FILE = "VelmoraBench.exe"
BENCH_HOST_FILE = "VelmoraBenchHost.scr"
FLOOR_FILE = "VelmoraFloor.exe"

# Where the programs are installed inside the prefix, as Windows sees it.
INSTALL_DIR_WIN = r"C:\Velmora"
# Where the host puts the desktop's picture for the renderer, as Windows sees it.
SNAPSHOT = r"C:\Velmora.bmp"

# The titles of the programs' windows.
RENDERER = "Velmora_VC"          # the renderer's window, the effect (its class too)
SCREEN_CLASS = RENDERER + "_Screen"   # the class of the renderer's window on each further monitor
DIALOG = "<Velmora>"             # the settings dialog
CHOOSER = "ﾌｧｲﾙを開く"             # its file chooser
MESSAGE = PRODUCT                # the host's message boxes
PREVIEW = "Preview Window"       # the still in a preview box
