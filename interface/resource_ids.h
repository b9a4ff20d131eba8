// Resource and control ids shared by tidewick.rc and the C++ code.
#pragma once

// Icons: the plug-in, the options dialog and the fourteen translators.
#define IDI_PLUGIN               158
#define IDI_OPTIONS              170
#define IDI_REFORMAT_PARAGRAPH   164
#define IDI_LEFT_ALIGN           146
#define IDI_RIGHT_ALIGN          148
#define IDI_CENTER_ALIGN         143
#define IDI_FILL_PARAGRAPH       144
#define IDI_TABS_TO_SPACES       163
#define IDI_SPACES_TO_TABS       162
#define IDI_TRIM_TRAILING_SPACES 137
#define IDI_OEM_TO_ANSI          153
#define IDI_ANSI_TO_OEM          152
#define IDI_ADD_INDENTS          156
#define IDI_REMOVE_INDENTS       157
#define IDI_INSERT_BULLETS       145
#define IDI_NUMBER_LINES         147

// Dialog templates.
#define IDD_OPTIONS              101
#define IDD_NUMBER               102
#define IDD_ABOUT                103

// Reformatting Options dialog. Close shares its id with the number
// prompt's Cancel.
#define IDC_CLOSE                1021
#define IDC_ALIGN_LEFT           1022
#define IDC_ALIGN_CENTER         1023
#define IDC_ALIGN_RIGHT          1024
#define IDC_REFORMAT             1026
#define IDC_ABOUT                1027
#define IDC_SAVE                 1028
#define IDC_HANGING_ON           1030
#define IDC_LEFT_MARGIN          1033
#define IDC_HANGING_INDENT       1034
#define IDC_RIGHT_MARGIN         1035

// Number prompt.
#define IDC_CANCEL               1021
#define IDC_NUMBER               1040
#define IDC_OK                   1041
#define IDC_NUMBER_LABEL         1043

// About dialog.
#define IDC_ABOUT_TEXT           1009
#define IDC_DONATE_LINK          1037
