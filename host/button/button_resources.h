// Resource numbers of the button's six look pictures.
#pragma once

#define IDR_LOOK_NORMAL 201
#define IDR_LOOK_HIGHLIGHT 202
#define IDR_LOOK_PRESSED 203
#define IDR_LOOK_DISABLE 204
#define IDR_LOOK_HIGHLIGHTSELECT 205
#define IDR_LOOK_SELECTED 206
