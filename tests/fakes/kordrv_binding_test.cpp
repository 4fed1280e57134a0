// The card driver binding against the substitute libraries. Each test runs in a process of its
// own, started by ctest with one substitute's file (or a file in a folder without any) given as the
// driver's path, because the binding and the loaded library last for the whole process.

#include "BoardSetup/driver/kordrv.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <set>
#include <vector>

#include "fakes/driver_load_log.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// Sets one bound function, keeping the others and the flag as they are.
template <auto Member, class TProc>
void SetBound(TProc value) {
  TDriverFunctions functions = Driver();
  functions.*Member = value;
  SetDriverForTesting(functions, DriverLoaded());
}

// One bound function: the exported name it must hold, its value, and a way to empty it.
struct TBoundName {
  const char* Name;
  void* (*Address)();
  void (*Clear)();
};

template <auto Member>
TBoundName Entry(const char* name) {
  return {name, [] { return reinterpret_cast<void*>(Driver().*Member); }, [] { SetBound<Member>(nullptr); }};
}

// Every function with the name it is bound to, in lookup order.
const std::vector<TBoundName>& BoundNames() {
  static const std::vector<TBoundName> names = {
      Entry<&TDriverFunctions::GetNumCards>("GetNumCards"),
      Entry<&TDriverFunctions::QueryCardInfo>("QueryCardInfo"),
      Entry<&TDriverFunctions::QueryBARBase>("QueryBARBase"),
      Entry<&TDriverFunctions::WaitForIRQ>("WaitForIRQ"),
      Entry<&TDriverFunctions::COSWaitForIRQ>("COSWaitForIRQ"),
      Entry<&TDriverFunctions::WDGHandleIRQ>("WDGHandleIRQ"),
      Entry<&TDriverFunctions::AbortRequest>("AbortRequest"),
      Entry<&TDriverFunctions::CloseCard>("CloseCard"),
      Entry<&TDriverFunctions::WDGInit>("WDGInit"),
      Entry<&TDriverFunctions::WDGSetTimeout>("WDGSetTimeout"),
      Entry<&TDriverFunctions::WDGSetResetDuration>("WDGSetResetDuration"),
      Entry<&TDriverFunctions::WDGPet>("WDGPet"),
      Entry<&TDriverFunctions::WDGReadTemp>("WDGReadTemp"),
      Entry<&TDriverFunctions::WDGReadStatus>("WDGReadStatus"),
      Entry<&TDriverFunctions::WDGStart>("WDGStart"),
      Entry<&TDriverFunctions::WDGStop>("WDGStop"),
      Entry<&TDriverFunctions::EmergencyReboot>("EmergencyReboot"),
      Entry<&TDriverFunctions::InPortB>("InPortB"),
      Entry<&TDriverFunctions::OutPortB>("OutPortB"),
      Entry<&TDriverFunctions::InPort>("InPort"),
      Entry<&TDriverFunctions::OutPort>("OutPort"),
      Entry<&TDriverFunctions::InPortL>("InPortL"),
      Entry<&TDriverFunctions::OutPortL>("OutPortL"),
      Entry<&TDriverFunctions::InPortDWord>("InPortDWord"),
      Entry<&TDriverFunctions::OutPortDWord>("OutPortDWord"),
      Entry<&TDriverFunctions::RelInPortB>("RelInPortB"),
      Entry<&TDriverFunctions::RelOutPortB>("RelOutPortB"),
      Entry<&TDriverFunctions::RelInPort>("RelInPort"),
      Entry<&TDriverFunctions::RelOutPort>("RelOutPort"),
      Entry<&TDriverFunctions::RelInPortL>("RelInPortL"),
      Entry<&TDriverFunctions::RelOutPortL>("RelOutPortL"),
      Entry<&TDriverFunctions::RelInPortDWord>("RelInPortDWord"),
      Entry<&TDriverFunctions::RelOutPortDWord>("RelOutPortDWord"),
  };
  return names;
}

// A reference to the driver library if this process has it loaded already; it never loads it.
class TLoadedDriver {
 public:
  TLoadedDriver() : FHandle(dlopen(DriverLibraryPath(), RTLD_NOW | RTLD_NOLOAD)) {}
  ~TLoadedDriver() {
    if (FHandle != nullptr) dlclose(FHandle);
  }
  TLoadedDriver(const TLoadedDriver&) = delete;
  TLoadedDriver& operator=(const TLoadedDriver&) = delete;

  void* Handle() const { return FHandle; }
  void* Export(const char* name) const { return dlsym(FHandle, name); }

 private:
  void* FHandle;
};

std::int32_t SentinelCount() { return 7; }

void ExpectNothingBound() {
  EXPECT_FALSE(DriverLoaded());
  for (const TBoundName& bound : BoundNames()) EXPECT_EQ(bound.Address(), nullptr) << bound.Name;
}

void ExpectNothingShown(const MessageBoxRecorder& boxes) {
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST(KordrvBinding, WithoutLibraryNothingIsBound) {
  MessageBoxRecorder boxes;
  ExpectNothingBound();

  LoadDriver();
  ExpectNothingBound();

  // A failed attempt leaves the variables as they were; a later one tries again, just as silently.
  SetBound<&TDriverFunctions::GetNumCards>(&SentinelCount);
  LoadDriver();
  EXPECT_FALSE(DriverLoaded());
  EXPECT_EQ(Driver().GetNumCards, &SentinelCount);
  SetBound<&TDriverFunctions::GetNumCards>(nullptr);

  ExpectNothingShown(boxes);

  // The given path really holds no library, so the binding had nothing to find.
  void* library = dlopen(DriverLibraryPath(), RTLD_NOW | RTLD_LOCAL);
  EXPECT_EQ(library, nullptr);
  if (library != nullptr) dlclose(library);
}

TEST(KordrvBinding, AllNamesAreBound) {
  MessageBoxRecorder boxes;
  TDriverLoadLog log;
  ExpectNothingBound();

  LoadDriver();
  ASSERT_TRUE(DriverLoaded());
  EXPECT_EQ(log.Lines(), QList<QByteArray>{"load all"});

  // Each variable holds its own export; the exports are all different, so a variable bound to
  // the wrong name would show.
  const TLoadedDriver driver;
  ASSERT_NE(driver.Handle(), nullptr) << "the library must stay loaded";
  std::set<void*> addresses;
  for (const TBoundName& bound : BoundNames()) {
    EXPECT_NE(bound.Address(), nullptr) << bound.Name;
    EXPECT_EQ(bound.Address(), driver.Export(bound.Name)) << bound.Name;
    addresses.insert(bound.Address());
  }
  EXPECT_EQ(addresses.size(), BoundNames().size());

  // GetNumCards as the program calls it returns the count the driver reports, whatever its sign.
  for (const std::int32_t count : {3, 1, 0, -1}) {
    qputenv("FAKE_KORDRV_CARDS", QByteArray::number(count));
    EXPECT_EQ(Driver().GetNumCards(), count);
  }
  qunsetenv("FAKE_KORDRV_CARDS");

  ExpectNothingShown(boxes);
}

TEST(KordrvBinding, SecondLoadReturnsAtOnce) {
  TDriverLoadLog log;
  LoadDriver();
  ASSERT_TRUE(DriverLoaded());

  // Had the second call looked the names up again, the emptied variable would be filled.
  SetBound<&TDriverFunctions::GetNumCards>(nullptr);
  LoadDriver();
  EXPECT_TRUE(DriverLoaded());
  EXPECT_EQ(Driver().GetNumCards, nullptr);
  EXPECT_EQ(log.Loads(), 1);

  // The binding holds exactly one reference to the library: dropping a probe reference and then
  // one more unloads it, which it would not if the second call had loaded it again. This ends
  // the library's life in this process, so nothing may call the bound functions afterwards.
  void* probe = dlopen(DriverLibraryPath(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(probe, nullptr) << "the library must stay loaded";
  dlclose(probe);
  EXPECT_EQ(log.Unloads(), 0);
  dlclose(probe);
  EXPECT_EQ(log.Unloads(), 1);
}

TEST(KordrvBinding, OneMissingNameFailsTheBinding) {
  const QByteArray missing = qgetenv("KORDRV_MISSING_NAME");
  ASSERT_FALSE(missing.isEmpty()) << "ctest names the function that the library on the search path lacks";
  const auto& names = BoundNames();
  const auto missingEntry = std::find_if(names.begin(), names.end(),
                                         [&](const TBoundName& bound) { return missing == bound.Name; });
  ASSERT_NE(missingEntry, names.end()) << missing.constData();

  MessageBoxRecorder boxes;
  TDriverLoadLog log;
  ExpectNothingBound();

  LoadDriver();
  EXPECT_FALSE(DriverLoaded());
  EXPECT_EQ(log.Lines(), QList<QByteArray>{"load missing-" + missing});

  // Every other name is still looked up and bound, those after the missing one included.
  const TLoadedDriver driver;
  ASSERT_NE(driver.Handle(), nullptr);
  for (const TBoundName& bound : names) {
    if (&bound == &*missingEntry) {
      EXPECT_EQ(bound.Address(), nullptr) << bound.Name;
    } else {
      EXPECT_NE(bound.Address(), nullptr) << bound.Name;
      EXPECT_EQ(bound.Address(), driver.Export(bound.Name)) << bound.Name;
    }
  }

  // A later call tries again: it binds the names once more and still fails.
  const TBoundName& other = missingEntry == names.begin() ? names.back() : names.front();
  other.Clear();
  LoadDriver();
  EXPECT_FALSE(DriverLoaded());
  EXPECT_EQ(other.Address(), driver.Export(other.Name)) << other.Name;
  EXPECT_EQ(missingEntry->Address(), nullptr);

  ExpectNothingShown(boxes);
}

// A library planted in the current folder, with a search path whose empty element stands for
// that folder (ctest starts this case so): the loader would find it by its bare name, and the
// binding, given no path, still does not load it.
TEST(KordrvBinding, SearchPathIsNeverUsed) {
  MessageBoxRecorder boxes;
  TDriverLoadLog log;
  ASSERT_STREQ(DriverLibraryPath(), kDriverInstallPath);
  ASSERT_NE(kDriverInstallPath[0], '\0');
  EXPECT_EQ(kDriverInstallPath[0], '/');

  LoadDriver();
  ExpectNothingBound();
  EXPECT_EQ(log.Loads(), 0);

  // The plant is real: a load by the bare name through the search path finds it.
  void* planted = dlopen(kDriverLibraryName, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(planted, nullptr) << "ctest runs this case in the folder of the full substitute";
  EXPECT_EQ(log.Loads(), 1);
  dlclose(planted);

  // A page's path that is not absolute is ignored, so it cannot bring the search back.
  SetDriverLibraryPath(kDriverLibraryName);
  EXPECT_STREQ(DriverLibraryPath(), kDriverInstallPath);
  LoadDriver();
  EXPECT_FALSE(DriverLoaded());
  EXPECT_EQ(log.Loads(), 1);
  ExpectNothingShown(boxes);
}

}  // namespace
