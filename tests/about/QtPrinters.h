// Readable failure messages for Qt strings in GoogleTest.
#pragma once

#include <ostream>

#include <QString>

inline void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }
