#pragma once
// The ladder program as a producer of tag usages: how the usage index lists
// every logic screen or one of them, names the subroutines and jumps to a
// used element; and the view description the cross-reference pane hands
// the index for the active ladder view.

#include "tags/usage/TagUsageIndex.h"

class CLadderDoc;
class CLadderScreen;

/// Registers the ladder program with the usage index.
void RegisterLadderTagUsage();
/// Appends one entry per tag reference of the screen's elements, without
/// counting uses again.
void ListScreenTagUsages(const CLadderScreen& screen, CTagUsageList& entries);
/// The index's view of a ladder document (null: no view).
[[nodiscard]] CTagUsageViewInfo LadderUsageViewInfo(CLadderDoc* document);

/// While it lives, listing a screen number passes over this document (a
/// window closing unsaved: its entries follow the stored program).
class CLadderUsageClosingDocument {
public:
    explicit CLadderUsageClosingDocument(const CLadderDoc* document);
    ~CLadderUsageClosingDocument();
    CLadderUsageClosingDocument(const CLadderUsageClosingDocument&) = delete;
    CLadderUsageClosingDocument& operator=(const CLadderUsageClosingDocument&) = delete;

private:
    const CLadderDoc* m_pPrevious;
};
