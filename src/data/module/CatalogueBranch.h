#pragma once
// A price collection or a section together with everything that hangs on it in the catalogue:
// its sections and sub-sections at any depth, its coefficients, and their categories,
// parameters, table-of-values rows and notes. Rows are deleted a branch at a time, so that none
// is left behind pointing at a parent that is gone; no list would ever show it again.

#include <optional>
#include <vector>

class TDM4;

namespace db {
class DataSet;
}

namespace module {

struct BranchRoot {
    enum class Kind { Collection, Section };
    Kind kind;
    int key; // "ID_Service" of a collection, "ID_ServiceList" of a section or sub-section
};

// What would go with the root, how many estimate lines refer to what would go, and in how many
// estimates those lines stand.
struct BranchCount {
    int sections = 0;    // first-level sections (of a collection)
    int subSections = 0; // sections below another one, at any depth
    int coefficients = 0;
    int parameters = 0;
    int categories = 0;
    int notes = 0;
    int tableRows = 0;
    int estimateLines = 0;
    int estimates = 0;

    // Whether anything of the catalogue goes with the root.
    bool hasDependants() const {
        return sections + subSections + coefficients + parameters + categories + notes + tableRows >
               0;
    }
    bool operator==(const BranchCount&) const = default;
};

// The root that the current row of the dataset is: a collection of TbService, a section of one of
// the datasets over "ServiceList"; none for the rows of any other dataset or an empty one.
std::optional<BranchRoot> branchRootOf(TDM4& dm, db::DataSet& rows);

// Counts the root's dependants in the catalogue, the estimate lines that use the root or them,
// and the estimates those lines belong to (read only).
BranchCount countBranch(TDM4& dm, const BranchRoot& root);

// Deletes the root with all its dependants under one savepoint of the catalogue transaction:
// the whole branch goes, or, when a delete fails, nothing does and the error reaches the caller.
// Afterwards the open catalogue datasets are read again, each staying on its row where it is
// still there. Estimate lines are left as they are.
void deleteBranch(TDM4& dm, const BranchRoot& root);

} // namespace module
