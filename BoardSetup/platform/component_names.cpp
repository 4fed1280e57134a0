// Component names: comparing them, finding them, and making new ones unique.

#include "BoardSetup/platform/component_names.h"

namespace BoardSetup {

namespace {

QChar AsciiLower(QChar c) {
  // Only A to Z are folded, so letters outside ASCII must match exactly.
  return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + ('a' - 'A')) : c;
}

}  // namespace

bool SameComponentName(const QString& a, const QString& b) {
  // Folding maps each character to exactly one, so names of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool HasComponentNamed(const QObject* Owner, const QString& Name) {
  if (Owner == nullptr) return false;
  // findChildren searches recursively, so a name at any depth counts.
  const QList<QObject*> owned = Owner->findChildren<QObject*>();
  for (const QObject* object : owned) {
    if (SameComponentName(object->objectName(), Name)) return true;
  }
  return false;
}

QString UniqueComponentName(const QObject* Owner, const QString& Base) {
  // With Button1 and Button2 taken, Base "Button" gives Button3; the loop returns only once a free
  // name is found.
  for (int n = 1;; ++n) {
    const QString name = Base + QString::number(n);
    if (!HasComponentNamed(Owner, name)) return name;
  }
}

}  // namespace BoardSetup
