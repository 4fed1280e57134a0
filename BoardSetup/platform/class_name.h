// Partners found by exact class name.

#pragma once

#include <QObject>
#include <cstring>

namespace BoardSetup {

// Components recognise their partners by exact class name, never through inheritance.
inline bool IsExactClass(const QObject* object, const char* className) {
  return object != nullptr && std::strcmp(object->metaObject()->className(), className) == 0;
}

}  // namespace BoardSetup
