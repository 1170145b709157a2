# fi_folder_library(NAME DIR [PUBLIC deps...] [PRIVATE deps...])
# A library made of every .cpp under DIR (not descending into folders that
# carry their own CMakeLists.txt), so adding a source file needs no edit here.
function(fi_glob_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  file(GLOB_RECURSE subprojects CONFIGURE_DEPENDS "${dir}/*/CMakeLists.txt")
  set(result)
  foreach(f IN LISTS all)
    set(skip FALSE)
    foreach(sp IN LISTS subprojects)
      get_filename_component(spdir "${sp}" DIRECTORY)
      string(FIND "${f}" "${spdir}/" pos)
      if(pos EQUAL 0)
        set(skip TRUE)
      endif()
    endforeach()
    if(NOT skip)
      list(APPEND result "${f}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(fi_folder_library name dir)
  cmake_parse_arguments(A "SHARED" "" "PUBLIC;PRIVATE" ${ARGN})
  fi_glob_sources(srcs "${dir}")
  if(NOT srcs)
    # Nothing written yet in this folder: an interface target keeps the
    # dependency graph whole until the first source arrives.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    if(A_PUBLIC)
      target_link_libraries(${name} INTERFACE ${A_PUBLIC})
    endif()
    return()
  endif()
  if(A_SHARED)
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(A_PUBLIC)
    target_link_libraries(${name} PUBLIC ${A_PUBLIC})
  endif()
  if(A_PRIVATE)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE})
  endif()
endfunction()

# fi_tests(FOLDER LIBS...): one test program per tests/FOLDER/*_test.cpp, each
# run by CTest test by test. Files in tests/FOLDER not ending in _test.cpp are
# shared fixtures linked into every test program of that folder.
function(fi_test_main)
  # The temporary folder, the program runner and the print system every test
  # program may use.
  add_library(fi_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/temp_folder.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/programs.cpp ${PROJECT_SOURCE_DIR}/tests/support/print_system.cpp)
  target_include_directories(fi_test_support PUBLIC ${PROJECT_SOURCE_DIR})
  add_library(fi_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(fi_test_main PUBLIC GTest::gtest fi_test_support)
  target_compile_definitions(fi_test_main PRIVATE
    FI_SOURCE_DIR_DEFAULT="${PROJECT_SOURCE_DIR}"
    FI_BIN_DIR_DEFAULT="${CMAKE_BINARY_DIR}/bin")
endfunction()

function(fi_tests folder)
  set(libs ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp")
  file(GLOB support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  list(REMOVE_ITEM support ${tests})
  if(support)
    add_library(fi_testsupport_${folder} STATIC ${support})
    target_link_libraries(fi_testsupport_${folder} PUBLIC ${libs} GTest::gtest GTest::gmock)
    target_include_directories(fi_testsupport_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
    list(APPEND libs fi_testsupport_${folder})
  endif()
  foreach(t IN LISTS tests)
    get_filename_component(base "${t}" NAME_WE)
    set(exe "${folder}_${base}")
    add_executable(${exe} ${t})
    target_link_libraries(${exe} PRIVATE ${libs} GTest::gtest GTest::gmock fi_test_main)
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Hundreds of test programs each carry the libraries' debug information;
    # without it a build takes a tenth of the disk. FI_TEST_DEBUG_INFO keeps it.
    if(NOT FI_TEST_DEBUG_INFO AND NOT FI_SANITIZE)
      target_link_options(${exe} PRIVATE -Wl,--strip-debug)
    endif()
    # A program whose tests must not run beside any other names itself in
    # FI_SERIAL_TEST_PROGRAMS before its folder's fi_tests().
    set(extra)
    if(exe IN_LIST FI_SERIAL_TEST_PROGRAMS)
      set(extra RUN_SERIAL TRUE)
    endif()
    # The discovered tests' properties cannot hold a list, so the sanitizer's
    # setting travels beside ENVIRONMENT as a modification of its own.
    if(FI_SANITIZE)
      list(APPEND extra ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:${FI_SANITIZER_LSAN_OPTIONS}")
    endif()
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${extra})
  endforeach()
endfunction()

# fi_benchmarks(LIBS...): one program per bench/*_bench.cpp.
function(fi_benchmarks)
  file(GLOB benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp")
  foreach(b IN LISTS benches)
    get_filename_component(base "${b}" NAME_WE)
    add_executable(${base} ${b})
    target_link_libraries(${base} PRIVATE ${ARGN} benchmark::benchmark)
    target_include_directories(${base} PRIVATE ${PROJECT_SOURCE_DIR})
    set_target_properties(${base} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endforeach()
endfunction()
