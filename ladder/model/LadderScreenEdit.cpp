// Editing the rungs of an open ladder screen: lookup by position, selection,
// rows, rungs, the rung clipboard, labels and comments, drawing.

#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderUndo.h"
