// Tests of the elementary functions.
#include <gtest/gtest.h>
