# Shared target settings: warnings, sanitizers, and libraries built from every source below their folders.

function(quorble_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(QUORBLE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QUORBLE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # clang 14 cannot emit the function-type check's prologue data for coroutines ("Cannot represent a
      # difference across sections").
      target_compile_options(${target} PRIVATE -fno-sanitize=function)
    endif()
  endif()
  if(QUORBLE_FUZZ)
    # Coverage for libFuzzer in every library; the fuzz programs add the fuzzer's own main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# quorble_library(name FOLDERS dir... [DEPENDS target...]): a static library of every .cpp below the folders
# (paths relative to the project); new files are picked up at the next build without editing any list.
function(quorble_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPENDS" ${ARGN})
  set(sources "")
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
  quorble_target_options(${name})
endfunction()

# quorble_platform_module(name [DEPENDS target...]): the platform module in the calling folder, as the library
# qb_<name>; it joins quorble_platform. Each module's folder holds such a CMakeLists.txt.
function(quorble_platform_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  quorble_library(qb_${name} FOLDERS ${folder} DEPENDS qb_core ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY QUORBLE_PLATFORM_MODULES qb_${name})
endfunction()
