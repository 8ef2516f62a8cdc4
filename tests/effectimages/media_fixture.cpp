// The video fixtures of the reader tests (temporary folders, small AVI files), compiled into this
// test program too.
#include "../media/avi_fixture.cpp"
