// Editing a ladder screen: rows, rungs, the rung clipboard, labels and
// comments, and the undo records the edits leave.

#include <gtest/gtest.h>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderUndo.h"
