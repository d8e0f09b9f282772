#pragma once
// The catalogue's list and edit windows come in pairs over one dataset each; what tells one pair
// from another (its dataset, the delete question, the edit window's captions, what a save needs
// filled in, the help topics) is one row of this table.

#include "data/module/TDM4.h"

#include <QString>

#include <string_view>
#include <vector>

namespace catalogue {

// How a field counts as filled in for a save.
enum class Filled {
    NotZero,  // a number other than 0, or a date (empty counts as 0)
    NotBlank, // a text with something other than blanks
};

struct Required {
    const char* field;
    Filled check;
};

struct WindowPair {
    const char* list; // class names of the two windows
    const char* edit;
    db::DataSource TDM4::*source;
    const char* deleteQuestion; // followed by the row's "Name" and " ?"
    const char* captionNew;
    const char* captionEdit;
    int listHelp; // help topics; 0 for none
    int editHelp;
    std::vector<Required> required;
    const char* refusal; // the message of a save refused for an empty field
    // A double click on an empty list creates a row (otherwise it changes or chooses).
    bool createOnEmptyDoubleClick = false;
    // The edit window shows the row's "Created" and "Edited" stamps.
    bool stamps = true;
};

// The pair that a list or edit window of that class name belongs to; throws for an unknown name.
const WindowPair& windowPair(std::string_view className);

// The first required field of the pair that the current row leaves empty; nullptr when none is.
const Required* firstEmptyField(const WindowPair& pair, const db::DataSet& dataSet);

} // namespace catalogue
