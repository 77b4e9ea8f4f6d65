/* The version of teku, the program and the library alike. The one place it
   is written: the build (CMakeLists.txt, setup.py) reads it from here. */
#ifndef TEKU_VERSION_H_
#define TEKU_VERSION_H_

#define TEKU_VERSION_MAJOR 1
#define TEKU_VERSION_MINOR 2
#define TEKU_VERSION "1.2"

#endif /* TEKU_VERSION_H_ */
