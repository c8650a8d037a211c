# Build-time tools run in every build, the sanitized ones included: they are built optimised and
# without the sanitizers whatever the build type. Their tests link sanitized copies of the sources.
function(pennaquil_build_tool target)
  foreach(property COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(values ${target} ${property})
    if(values)
      list(FILTER values EXCLUDE REGEX "sanitize|omit-frame-pointer")
      set_property(TARGET ${target} PROPERTY ${property} ${values})
    endif()
  endforeach()
  target_compile_options(${target} PRIVATE -O2)
endfunction()

# The library a tool's program links: its tests' library itself, or in a sanitized build an
# unsanitized copy built from the same sources.
function(pennaquil_tool_library name tests_library)
  if(NOT PENNAQUIL_SANITIZE)
    add_library(${name} ALIAS ${tests_library})
    return()
  endif()
  get_target_property(sources ${tests_library} SOURCES)
  get_target_property(includes ${tests_library} INCLUDE_DIRECTORIES)
  get_target_property(links ${tests_library} LINK_LIBRARIES)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includes})
  target_link_libraries(${name} PUBLIC ${links})
  pennaquil_build_tool(${name})
endfunction()

# The headers nearly every file includes, nlohmann/json above all, are compiled once, by the
# engine library; every other target built with the same flags reuses that copy, so no target's
# files wait for a precompile of their own.
function(pennaquil_precompile target)
  if(NOT PENNAQUIL_PCH)
    return()
  endif()
  if(target STREQUAL "pennaquil_engine")
    target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <functional> <map> <memory> <optional> <string>
      <string_view> <vector>)
  else()
    target_precompile_headers(${target} REUSE_FROM pennaquil_engine)
  endif()
endfunction()
