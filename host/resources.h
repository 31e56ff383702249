// Resource numbers of the host's pictures.
#pragma once

#define IDI_VELMORA 1  // the dialog's icon, also the program's
#define IDR_PREVIEW_STILL 101
#define IDR_MARK_OFF 102
#define IDR_MARK_ON 103
#define IDC_LINK_HAND 104
