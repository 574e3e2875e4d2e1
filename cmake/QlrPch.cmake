# Qt's and GoogleTest's headers are most of each compile. They are parsed
# once into three precompiled headers, and every target of the same kind
# reuses one: libraries without widgets, libraries with widgets, tests.
set(QLR_PCH_STD <algorithm> <functional> <memory> <optional> <utility> <vector>)

add_library(qlr_pch_core OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(qlr_pch_core PRIVATE Qt6::Core)
target_precompile_headers(qlr_pch_core PRIVATE ${QLR_PCH_STD} <QtCore/QtCore>)

add_library(qlr_pch_widgets OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(qlr_pch_widgets PRIVATE Qt6::Widgets)
target_precompile_headers(qlr_pch_widgets PRIVATE ${QLR_PCH_STD} <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)

if(QLR_BUILD_TESTS)
  # Test code is compiled without optimisation: most of a test's compile is
  # the optimiser working through GoogleTest's macros, and the product's own
  # libraries stay optimised.
  set(QLR_TEST_OPTIMIZE -O0)
  # QtTest stays out: its headers depend on the test's own build folder.
  add_library(qlr_pch_tests OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
  target_link_libraries(qlr_pch_tests PRIVATE Qt6::Widgets GTest::gtest)
  target_compile_options(qlr_pch_tests PRIVATE ${QLR_TEST_OPTIMIZE})
  target_precompile_headers(qlr_pch_tests PRIVATE ${QLR_PCH_STD} <QtCore/QtCore> <QtGui/QtGui>
    <QtWidgets/QtWidgets> <gtest/gtest.h>)
endif()

# Gives each of our libraries the shared header of its kind.
function(qlr_attach_pch)
  qlr_our_libraries(all)
  foreach(t ${all})
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(exported ${t} INTERFACE_LINK_LIBRARIES)
    set(kind qlr_pch_core)
    foreach(l ${links} ${exported})
      if(l MATCHES "Qt6::Widgets|qlr_ui|qlr_shading|qlr_settings|qlr_editors|qlr_panels")
        set(kind qlr_pch_widgets)
      endif()
    endforeach()
    target_precompile_headers(${t} REUSE_FROM ${kind})
  endforeach()
endfunction()
