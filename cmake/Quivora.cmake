# Shared build settings and the helpers every folder uses to add its targets.

add_compile_options(-Wall -Wextra)
if(QUIVORA_WERROR)
  add_compile_options(-Werror)
endif()
if(QUIVORA_SANITIZE OR QUIVORA_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# A test's time-out only stops a hang. Under the sanitizers a program runs several times
# slower, and on a machine busy on every core slower again: the bound grows with them.
if(QUIVORA_SANITIZE)
  set(QUIVORA_TEST_TIME_SCALE 5)
else()
  set(QUIVORA_TEST_TIME_SCALE 1)
endif()
# quivora_test_timeout(<out-var> <seconds>): the time-out of a test that takes that long at most
# on a quiet machine without the sanitizers.
function(quivora_test_timeout out seconds)
  math(EXPR scaled "${seconds} * ${QUIVORA_TEST_TIME_SCALE}")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()
if(QUIVORA_FUZZ)
  # Every library is instrumented for coverage, so that a fuzz target steers by the code it
  # reaches and not by its own file alone.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# quivora_test(NAME <name> SOURCES <files...> LIBS <libs...> [LABELS <labels...>] [TIMEOUT <s>]
#              [ENVIRONMENT <VAR=value...>] [MEDIA])
# One GoogleTest program with the test support library, registered as one CTest test (120 s
# unless TIMEOUT says otherwise, through quivora_test_timeout). Tests labelled gui run on Qt's
# offscreen platform, with the leak suppressions for what the system's font library keeps until
# exit; tests labelled x11 run under a virtual X server, with the same suppressions.
#
# MEDIA: the program plays media. The leaks that GStreamer's plugins keep are told apart from
# ours only on whole stacks, which the fast unwinder cuts short inside the system libraries. And
# it runs alone: it plays in real time, and what its tests hear is what a machine kept busy by
# other test programs too plays late. A gui media program runs a second time, as <name>_x11
# labelled x11, on the xcb platform of a virtual X server, where video takes the paths that a
# desktop with OpenGL gives it.
function(quivora_test)
  cmake_parse_arguments(T "MEDIA" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  quivora_test_timeout(T_TIMEOUT ${T_TIMEOUT})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME}
    PRIVATE ${T_LIBS} quivora_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # The source tree's files are reached through support/source_path.h.
  target_compile_definitions(${T_NAME} PRIVATE QUIVORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Quoted: the sanitizer's option parser ends a value at a blank. Dynamic TLS is left
  # untracked: for a thread's TLS block that starts 16 bytes into a page, this sanitizer reads
  # the block's bounds from a header before it that glibc no longer writes (it takes the block
  # from malloc), and the leak check at exit faulted on the range it made of the allocator's
  # chunk header there. The check still reaches the blocks' pointers: the blocks are heap chunks.
  set(lsan_options
      "suppressions=\"${PROJECT_SOURCE_DIR}/tests/support/lsan.supp\":intercept_tls_get_addr=0")
  if(T_MEDIA)
    string(APPEND lsan_options :fast_unwind_on_malloc=0)
  endif()
  if("gui" IN_LIST T_LABELS)
    list(PREPEND T_ENVIRONMENT QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=${lsan_options})
  elseif("x11" IN_LIST T_LABELS)
    list(PREPEND T_ENVIRONMENT LSAN_OPTIONS=${lsan_options})
  endif()
  if("x11" IN_LIST T_LABELS)
    # A display of its own for every X11 test program.
    add_test(NAME ${T_NAME} COMMAND xvfb-run -a -s "-screen 0 1024x768x24" $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
                                            ENVIRONMENT "${T_ENVIRONMENT}" RUN_SERIAL ${T_MEDIA})
  if(T_MEDIA AND "gui" IN_LIST T_LABELS)
    add_test(NAME ${T_NAME}_x11
             COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${T_NAME}>)
    list(TRANSFORM T_ENVIRONMENT REPLACE "^QT_QPA_PLATFORM=offscreen$" "QT_QPA_PLATFORM=xcb")
    set_tests_properties(${T_NAME}_x11 PROPERTIES LABELS x11 TIMEOUT ${T_TIMEOUT}
                                                  ENVIRONMENT "${T_ENVIRONMENT}" RUN_SERIAL ON)
  endif()
endfunction()

# quivora_fuzz(NAME <name> SOURCES <files...> LIBS <libs...>)
# With QUIVORA_FUZZ a libFuzzer program; otherwise a plain program that runs every input of
# fuzz/corpus/<name>/ once, registered as a unit test, so the seeds stay a regression suite.
function(quivora_fuzz)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${F_NAME})
  if(QUIVORA_FUZZ)
    add_executable(${F_NAME} ${F_SOURCES})
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    set_property(GLOBAL APPEND PROPERTY QUIVORA_FUZZ_TARGETS ${F_NAME})
    # After each link, every project library it links must carry coverage counters in each of
    # its objects that holds code: without them libFuzzer sees only the target's own file. The
    # libraries are listed once every folder has added its targets, so that the whole link
    # closure is known; a deferred call reads its arguments only when it runs, so the names go
    # in as text.
    set(list_file ${CMAKE_BINARY_DIR}/fuzz-coverage/${F_NAME}.txt)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                                CALL quivora_list_fuzz_libraries [[${F_NAME}]] [[${list_file}]])")
    find_program(QUIVORA_LLVM_OBJDUMP NAMES llvm-objdump llvm-objdump-14 REQUIRED)
    add_custom_command(TARGET ${F_NAME} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${QUIVORA_LLVM_OBJDUMP} -DTARGET=${F_NAME}
              -DFILES=${list_file} -P ${PROJECT_SOURCE_DIR}/cmake/check_fuzz_coverage.cmake
      VERBATIM)
  elseif(QUIVORA_TESTS)
    add_executable(${F_NAME}_corpus ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/corpus_driver.cpp)
    target_link_libraries(${F_NAME}_corpus PRIVATE ${F_LIBS})
    add_test(NAME ${F_NAME}_corpus COMMAND ${F_NAME}_corpus ${corpus})
    quivora_test_timeout(timeout 120)
    set_tests_properties(${F_NAME}_corpus PROPERTIES LABELS unit TIMEOUT ${timeout})
  endif()
endfunction()

# The project's libraries that target links, directly or through others.
function(quivora_linked_libraries target out)
  set(seen ${${out}})
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(item IN LISTS links interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET "${item}")
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    get_target_property(imported ${item} IMPORTED)
    get_target_property(type ${item} TYPE)
    if(imported OR NOT type MATCHES "^(STATIC|SHARED)_LIBRARY$" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    quivora_linked_libraries(${item} seen)
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Writes the files of the project libraries that target links, one a line, into list_file.
function(quivora_list_fuzz_libraries target list_file)
  set(libraries)
  quivora_linked_libraries(${target} libraries)
  set(files)
  foreach(library IN LISTS libraries)
    string(APPEND files "$<TARGET_FILE:${library}>\n")
  endforeach()
  file(GENERATE OUTPUT ${list_file} CONTENT "${files}")
endfunction()
