# Gathers the .cpp files of the given folders (not recursive: each folder is one concern).
function(vexapad_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(vexapad_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 reports impossible sizes inside the standard library's string code once it
  # optimizes (release builds, and the thread-sanitizer build at -O1); the sanitizer builds
  # check the real thing.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set(false_positives -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow
                        -Wno-stringop-overread)
    if(CMAKE_CXX_FLAGS MATCHES "-O[1-3s]")
      target_compile_options(${target} PRIVATE ${false_positives})
    else()
      target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:${false_positives}>")
    endif()
  endif()
  if(VEXAPAD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Compiles a target's files a few at a time in one unit (VEXAPAD_UNITY_BUILD): headers and
# templates shared by the files are worked through once per unit. Files that need to be alone
# carry SKIP_UNITY_BUILD_INCLUSION.
function(vexapad_unity target batch)
  if(VEXAPAD_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()
