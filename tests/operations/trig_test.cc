// Tests of the trig words; filled in with the family.
#include <gtest/gtest.h>
