// Resource ids shared by the dialog templates and the dialog code.
#pragma once

#define IDD_MAIN 20128
#define IDD_BATCHES 20129

// Main dialog.
#define IDC_SEQUENCE_GROUP 101
#define IDC_FIRST_PASS 102
#define IDC_SECOND_PASS 103
#define IDC_SINGLE_PASS 104
#define IDC_BLANK_GROUP 105
#define IDC_BLANK_PAGE 106
#define IDC_APPEND_BLANK 107
#define IDC_PAIR_BACKWARDS 108

// Batch selection dialog.
#define IDC_BATCH_PROMPT 151
#define IDC_BATCH_LIST 152
#define IDC_NEW_SEQUENCE 153
