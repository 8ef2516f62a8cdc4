// The small video files of the reader tests, written on the spot for these tests as well.
#include "tests/media/avi_fixture.cpp"
