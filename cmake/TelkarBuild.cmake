# Shared build helpers for the instruments, their tests and tools.

find_program(TELKAR_CCACHE ccache)
if(TELKAR_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${TELKAR_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${TELKAR_CCACHE}")
endif()

set(TELKAR_COMPANY "Telkar")

# The XML parser the instruments read outside documents with (Debian's libpugixml-dev).
find_library(TELKAR_PUGIXML_LIBRARY pugixml REQUIRED)
find_path(TELKAR_PUGIXML_INCLUDE_DIR pugixml.hpp REQUIRED)

# Sanitizer builds (clang): TELKAR_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, undefined behaviour ending the program (scripts/sanitize.sh);
# TELKAR_FUZZ does the same with libFuzzer's coverage and also builds each fuzz target as a
# libFuzzer binary, <target>Fuzzer (scripts/fuzz.sh).
option(TELKAR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (clang)" OFF)
option(TELKAR_FUZZ "Build the libFuzzer binaries of the fuzz targets, with the sanitizers (clang)" OFF)
option(TELKAR_FUZZ_REPLAY_PENDING "Replay the pending fuzz corpus (tests/fuzz/corpus-pending) too" OFF)
if(TELKAR_SANITIZE OR TELKAR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TELKAR_SANITIZE and TELKAR_FUZZ need clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # The fuzzers' reports need only line tables, which build faster than full debug data.
  if(TELKAR_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -gline-tables-only)
  else()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()
if(TELKAR_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Compile definitions every JUCE target of the project carries.
set(TELKAR_JUCE_DEFINITIONS
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# Applies the project's definitions and warnings to a JUCE plug-in's shared-code target.
function(telkar_configure_plugin target)
  target_compile_definitions(${target} PUBLIC ${TELKAR_JUCE_DEFINITIONS})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_include_directories(${target} PRIVATE ${TELKAR_PUGIXML_INCLUDE_DIR})
  target_link_libraries(${target}
      PRIVATE juce::juce_recommended_config_flags ${TELKAR_PUGIXML_LIBRARY})
endfunction()

# JUCE 7.0.5's ListenerList makes GCC 12 warn -Wdangling-pointer in JUCE's own module
# sources, which every instrument compiles with its warning flags; the warning is silenced for
# those sources alone, in the calling directory.
function(telkar_quiet_juce_module_sources)
  file(GLOB juce_sources "${JUCE_MODULES_DIR}/*/*.cpp")
  set_source_files_properties(${juce_sources} DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
      PROPERTIES COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>")
endfunction()

# Adds an executable that links a plug-in's shared code (tests, tools, benchmarks),
# borrowing its include directories and compile definitions.
function(telkar_link_shared_code target shared)
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${shared},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${shared},COMPILE_DEFINITIONS>)
  target_link_libraries(${target} PRIVATE ${shared})
endfunction()

# Test support shared by the instruments' tests (testing/): no product code uses it.
get_filename_component(TELKAR_TESTING_DIR "${CMAKE_CURRENT_LIST_DIR}/../testing" ABSOLUTE)
# Compiled into every test executable that may open a window on a bare X server.
set(TELKAR_X_SERVER_SUPPORT "${TELKAR_TESTING_DIR}/XServerAtoms.cpp")

# One GoogleTest executable per instrument, registered with CTest test by test.
function(telkar_add_tests target shared)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${TELKAR_TESTING_DIR}/TestMain.cpp ${ARG_SOURCES} ${TELKAR_X_SERVER_SUPPORT})
  telkar_link_shared_code(${target} ${shared})
  target_include_directories(${target} PRIVATE ${TELKAR_TESTING_DIR})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock ${ARG_LIBRARIES})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 600)
endfunction()

# A test executable that includes testing/AllocationCounter.h: the linker sends the calls
# of malloc, calloc and realloc in its own code and the static libraries (JUCE's included)
# through the counter.
function(telkar_count_allocations target)
  target_link_options(${target} PRIVATE -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc)
endfunction()

# Compiles the named test sources of a target as one translation unit (a unity group), so
# that tests filed one behaviour to a file build no slower than one file holding them all.
# The sources of one group share a scope: their file-local names must differ.
function(telkar_compile_together target group)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
endfunction()

# A VST3 host test executable: it compiles JUCE's plug-in hosting itself, links no product
# code and loads the product's built bundle, after building it. The shared host test main
# and helpers come from testing/; DEFINITIONS tell the sources where the bundle lies.
function(telkar_add_vst3_host_tests target product)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEFINITIONS" ${ARGN})
  add_executable(${target} ${TELKAR_TESTING_DIR}/TestMain.cpp ${ARG_SOURCES} ${TELKAR_X_SERVER_SUPPORT})
  target_include_directories(${target} PRIVATE ${TELKAR_TESTING_DIR})
  target_link_libraries(${target} PRIVATE
      juce::juce_audio_processors
      juce::juce_recommended_config_flags
      juce::pkgconfig_JUCE_IMG_LINUX_DEPS
      GTest::gtest)
  target_compile_definitions(${target} PRIVATE
      ${TELKAR_JUCE_DEFINITIONS}
      JUCE_PLUGINHOST_VST3=1
      JUCE_STANDALONE_APPLICATION=1
      ${ARG_DEFINITIONS})
  add_dependencies(${target} ${product}_VST3)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 600)
endfunction()

# Embeds an instrument's resources in namespace BinaryData and links them to its shared
# code. juceaide's step depends only on its list of file names, so the files themselves
# are added as dependencies: an edited resource is embedded again on the next build.
function(telkar_add_resources shared target)
  juce_add_binary_data(${target} NAMESPACE BinaryData SOURCES ${ARGN})
  add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp"
      APPEND DEPENDS ${ARGN})
  target_link_libraries(${shared} PRIVATE ${target})
endfunction()

# Opens a standalone program's window on an X display of its own, checks the window's
# size when MIN_SIZE / MAX_SIZE are given (width height) and saves a screenshot.
#   telkar_add_window_test(NAME test PROGRAM file WINDOW name SCREENSHOT file.xwd
#                          [MIN_SIZE w h] [MAX_SIZE w h])
function(telkar_add_window_test)
  cmake_parse_arguments(ARG "" "NAME;PROGRAM;WINDOW;SCREENSHOT" "MIN_SIZE;MAX_SIZE" ${ARGN})
  if(ARG_MAX_SIZE AND NOT ARG_MIN_SIZE)
    set(ARG_MIN_SIZE 0 0)
  endif()
  add_test(NAME ${ARG_NAME}
      COMMAND ${PROJECT_SOURCE_DIR}/cmake/own_display.sh ${TELKAR_TESTING_DIR}/standalone_window.sh
              ${ARG_PROGRAM} ${ARG_WINDOW} ${ARG_SCREENSHOT} ${ARG_MIN_SIZE} ${ARG_MAX_SIZE})
  set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT 120)
endfunction()

# Adds one instrument: its JUCE plug-in target named after the product (the shared code
# that tests and tools link), the sources under source/, the resources under resources/
# and the tests under tests/.
#   telkar_add_instrument(<Product> CODE <four letters> FORMATS <formats...> [MODULES <juce modules...>])
function(telkar_add_instrument product)
  cmake_parse_arguments(ARG "" "CODE" "FORMATS;MODULES" ${ARGN})
  set(categories)
  if("VST3" IN_LIST ARG_FORMATS)
    set(categories VST3_CATEGORIES Instrument Synth)
  endif()
  juce_add_plugin(${product}
      PRODUCT_NAME "${product}"
      COMPANY_NAME "${TELKAR_COMPANY}"
      PLUGIN_MANUFACTURER_CODE Tlkr
      PLUGIN_CODE ${ARG_CODE}
      IS_SYNTH TRUE
      NEEDS_MIDI_INPUT TRUE
      NEEDS_MIDI_OUTPUT FALSE
      IS_MIDI_EFFECT FALSE
      EDITOR_WANTS_KEYBOARD_FOCUS FALSE
      COPY_PLUGIN_AFTER_BUILD FALSE
      ${categories}
      FORMATS ${ARG_FORMATS})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS source/*.cpp)
  file(GLOB resources CONFIGURE_DEPENDS resources/*.csv resources/*.txt resources/*.png)
  target_sources(${product} PRIVATE ${sources})
  target_include_directories(${product} PUBLIC source)

  telkar_configure_plugin(${product})
  telkar_quiet_juce_module_sources()
  # A sanitized plug-in module leaves the sanitizer runtime to the program that loads it.
  if((TELKAR_SANITIZE OR TELKAR_FUZZ) AND TARGET ${product}_VST3)
    target_link_options(${product}_VST3 PRIVATE -Wl,-z,undefs)
  endif()
  target_link_libraries(${product} PRIVATE juce::juce_audio_utils ${ARG_MODULES})
  if(resources)
    telkar_add_resources(${product} ${product}Resources ${resources})
  endif()

  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt")
    add_subdirectory(tests)
  endif()
endfunction()

# A fuzz target: SOURCE defines LLVMFuzzerTestOneInput on an instrument's shared code. Every
# build links it with testing/FuzzReplayMain.cpp as <name>Replay and registers the test
# <name>Replay, which runs each file of the committed corpus tests/fuzz/corpus/<name> through
# it once. With TELKAR_FUZZ the same source also becomes the libFuzzer binary <name>Fuzzer.
#   telkar_add_fuzz_target(<name> <shared code target> SOURCE file)
function(telkar_add_fuzz_target name shared)
  cmake_parse_arguments(ARG "" "SOURCE" "" ${ARGN})
  set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")

  add_executable(${name}Replay ${ARG_SOURCE} ${TELKAR_TESTING_DIR}/FuzzReplayMain.cpp)
  telkar_link_shared_code(${name}Replay ${shared})
  target_include_directories(${name}Replay PRIVATE ${TELKAR_TESTING_DIR})
  if(EXISTS "${corpus}")
    add_test(NAME ${name}Replay COMMAND ${name}Replay "${corpus}")
    set_tests_properties(${name}Replay PROPERTIES TIMEOUT 120 LABELS fuzz-replay)
  endif()
  # Documents whose fix comes with the instruments' own safe XML readers: listed as a
  # disabled test until TELKAR_FUZZ_REPLAY_PENDING is on, then replayed like the corpus.
  set(pending "${CMAKE_CURRENT_SOURCE_DIR}/corpus-pending/${name}")
  if(EXISTS "${pending}")
    add_test(NAME ${name}PendingReplay COMMAND ${name}Replay "${pending}")
    set_tests_properties(${name}PendingReplay PROPERTIES TIMEOUT 120 LABELS fuzz-replay)
    if(NOT TELKAR_FUZZ_REPLAY_PENDING)
      set_tests_properties(${name}PendingReplay PROPERTIES DISABLED TRUE)
    endif()
  endif()

  if(TELKAR_FUZZ)
    add_executable(${name}Fuzzer EXCLUDE_FROM_ALL ${ARG_SOURCE})
    telkar_link_shared_code(${name}Fuzzer ${shared})
    target_include_directories(${name}Fuzzer PRIVATE ${TELKAR_TESTING_DIR})
    target_link_options(${name}Fuzzer PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY TELKAR_FUZZERS ${name}Fuzzer)
  endif()
endfunction()

# Adds an instrument's fuzz targets: every tests/fuzz/<name>Fuzz.cpp is the target <name>.
function(telkar_add_fuzz_targets shared)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Fuzz.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WE)
    string(REGEX REPLACE "Fuzz$" "" name "${name}")
    telkar_add_fuzz_target(${name} ${shared} SOURCE "${source}")
  endforeach()
endfunction()
