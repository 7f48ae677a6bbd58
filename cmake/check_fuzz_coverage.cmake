# cmake -DOBJDUMP=<llvm-objdump> -DTARGET=<fuzz target> -DFILES=<list file> -P check_fuzz_coverage.cmake
# Fails when a library of the list (one path a line: static archives, shared libraries) holds an
# object with code but no coverage counters, or when the list is empty: the fuzz target would
# then steer by the counters of its own file only.
# Read whole: file(STRINGS) would break a path at its first byte outside ASCII.
file(READ "${FILES}" libraries)
string(STRIP "${libraries}" libraries)
string(REPLACE "\n" ";" libraries "${libraries}")
if(NOT libraries)
  message(FATAL_ERROR "${TARGET}: links no library of the project, so nothing it tests is instrumented")
endif()
set(bare)
foreach(library IN LISTS libraries)
  execute_process(COMMAND "${OBJDUMP}" -h "${library}" OUTPUT_VARIABLE listing
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${TARGET}: ${OBJDUMP} cannot read ${library}")
  endif()
  # One block per object: "<name>:  file format ...", then its sections "Idx Name Size ...". The
  # end of the listing closes the last block.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}\n<end>:\tfile format end")
  set(object)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(.+):[ \t]+file format")
      if(object AND code AND NOT counters)
        list(APPEND bare "${object}")
      endif()
      set(object "${CMAKE_MATCH_1}")
      set(code FALSE)
      set(counters FALSE)
    elseif(line MATCHES "^ *[0-9]+ ([^ ]+) +([0-9a-fA-F]+) ")
      set(section "${CMAKE_MATCH_1}")
      set(size "${CMAKE_MATCH_2}")
      # The address sanitizer's constructor of an object's globals is no code of ours: an
      # object of data only (embedded pictures) has nothing else.
      if(section MATCHES "^\\.text" AND NOT section MATCHES "^\\.text\\.asan\\.module_[cd]tor$"
         AND NOT size MATCHES "^0+$")
        set(code TRUE)
      elseif(section STREQUAL "__sancov_cntrs")
        set(counters TRUE)
      endif()
    endif()
  endforeach()
endforeach()
if(bare)
  list(JOIN bare "\n  " bare)
  message(FATAL_ERROR "${TARGET}: code without coverage counters, which the fuzzer cannot "
                      "see:\n  ${bare}")
endif()
