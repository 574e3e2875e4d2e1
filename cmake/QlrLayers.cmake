# The program's libraries from the bottom up. A library may link only those
# listed before it, so nothing links in a circle and each layer can be built
# and tested without the ones above it. A new library takes its place here.
set(QLR_LAYERS
  qlr_core
  qlr_ui
  qlr_testsupport
  qlr_rtf
  qlr_spell_core
  qlr_storage
  qlr_search_engine
  qlr_legacy
  qlr_mdb
  qlr_journal_messages
  qlr_print_core
  qlr_shading
  qlr_settings
  qlr_uninstall
  qlr_update
  qlr_password
  qlr_panels
  qlr_editor_commands
  qlr_editors
  qlr_print
  qlr_search
  qlr_spell
  qlr_hotkeys
  qlr_app
  qlr_tool
)

function(qlr_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qlr_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The program's own libraries (static, named qlr_*), wherever they are defined.
function(qlr_our_libraries out)
  qlr_collect_targets(${CMAKE_SOURCE_DIR} all)
  set(ours)
  foreach(t ${all})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" AND t MATCHES "^qlr_")
      list(APPEND ours ${t})
    endif()
  endforeach()
  set(${out} ${ours} PARENT_SCOPE)
endfunction()

# Fails the configuration when a library links one at its own level or above.
function(qlr_check_layers)
  qlr_our_libraries(all)
  foreach(t ${all})
    list(FIND QLR_LAYERS ${t} level)
    if(level EQUAL -1)
      message(FATAL_ERROR "Library ${t} has no place in the layer list of cmake/QlrLayers.cmake.")
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(l ${links})
      if(NOT l MATCHES "^qlr_")
        continue()
      endif()
      list(FIND QLR_LAYERS ${l} below)
      if(below EQUAL -1 OR NOT below LESS level)
        message(FATAL_ERROR "${t} links ${l}, which is not below it (cmake/QlrLayers.cmake).")
      endif()
    endforeach()
  endforeach()
endfunction()

# The libraries whose headers `t` may include: itself, what it links, and
# what those export in turn (a PRIVATE link of theirs is not exported).
function(qlr_visible_libraries t out)
  set(seen ${t})
  get_target_property(todo ${t} LINK_LIBRARIES)
  while(todo)
    list(POP_FRONT todo cur)
    if(NOT cur MATCHES "^qlr_" OR NOT TARGET ${cur} OR cur IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${cur})
    get_target_property(exported ${cur} INTERFACE_LINK_LIBRARIES)
    foreach(e ${exported})
      if(NOT e MATCHES "LINK_ONLY")
        list(APPEND todo ${e})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a library's source includes a header of one of
# ours that it does not link, so no header of a higher layer (or of a
# neighbour never linked) slips in. Each folder holds one library.
function(qlr_check_includes)
  qlr_our_libraries(all)
  foreach(t ${all})
    get_target_property(dir ${t} SOURCE_DIR)
    set(owner_${dir} ${t})
  endforeach()
  foreach(t ${all})
    qlr_visible_libraries(${t} visible)
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    foreach(src ${sources})
      if(NOT src MATCHES "\\.(h|cpp)$" OR IS_ABSOLUTE ${src} OR NOT EXISTS ${dir}/${src})
        continue()
      endif()
      file(STRINGS ${dir}/${src} lines REGEX "^#include \"[^\"]+/[^\"]+\"")
      foreach(line ${lines})
        string(REGEX REPLACE "^#include \"([^\"]+)/[^/\"]+\".*" "\\1" folder "${line}")
        set(lib "${owner_${CMAKE_SOURCE_DIR}/${folder}}")
        if(lib AND NOT lib IN_LIST visible)
          message(SEND_ERROR "${dir}/${src} includes a header of ${lib}, which ${t} does not link.")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
