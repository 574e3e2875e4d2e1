#pragma once
// Every test program runs the one main() of TestMain.cpp: offscreen, in US
// English, with the application object its tests need, made before any test.
#include <QCoreApplication>

#include <memory>

namespace qlr::test {

// The program's application object, or none. It comes from the APP the test
// program names in qlr_add_test; a program naming APP OWN defines it itself.
std::unique_ptr<QCoreApplication> MakeTestApplication(int& argc, char** argv);

}  // namespace qlr::test
