# The program's libraries from the bottom up. A library may link only those
# listed before it, so nothing links in a circle and each layer can be built
# and tested without the ones above it. A new library takes its place here.
set(QLR_LAYERS
  qlr_core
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

# Fails the configuration when a library links one at its own level or above.
function(qlr_check_layers)
  qlr_collect_targets(${CMAKE_SOURCE_DIR} all)
  foreach(t ${all})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" OR NOT t MATCHES "^qlr_")
      continue()
    endif()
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
