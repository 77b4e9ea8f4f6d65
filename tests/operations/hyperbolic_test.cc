// Tests of the hyperbolic words; filled in with the family.
#include <gtest/gtest.h>
