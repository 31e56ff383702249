// Resource numbers of the host's pictures.
#pragma once

#define IDR_PREVIEW_STILL 101
