// The message database dialogs.
#include <gtest/gtest.h>
