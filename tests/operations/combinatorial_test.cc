// Tests of the combinatorial words; filled in with the family.
#include <gtest/gtest.h>
