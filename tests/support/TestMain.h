// SPDX-License-Identifier: MIT
// main() for window tests: the application object is made the way the program makes it, so the
// tests see the same title, font mapping and density handling as the user does.
#pragma once

#include "platform/Application.h"

#include <QLocale>
#include <QtTest>

#define WINGCG_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char* argv[]) {                                                             \
        QLocale::setDefault(QLocale::c());                                                         \
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty()                            \
                                       ? QByteArray("offscreen")                                   \
                                       : qgetenv("QT_QPA_PLATFORM"));                              \
        TApplication application(argc, argv);                                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
