# Drawings refused by the reader's bounds: a million layers refused against
# the same count made in the program, and the time bound of a read that
# follows a time-out.
korvalo_add_bench(drawing_refusal_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/drawing_refusal_bench.cpp
  LIBS korvalo_drawing korvalo_fixtures)
