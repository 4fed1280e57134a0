// A plan document of a settings file of its own, holding a given plan and ports, for the windows
// that show the plan.

#pragma once

#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "app/files/settings_store.h"
#include "app/plan/plan_store.h"
#include "app/ports/channel_ports.h"
#include "app/ports/plan_document.h"

struct TestPlanDocument {
  QTemporaryDir folder;
  std::unique_ptr<TPlanDocument> document;

  // The file holds `plan` (a channel not set as its unread value) and, when given, `ports`.
  explicit TestPlanDocument(const TChannelPlan& plan = {}, const std::optional<TChannelPorts>& ports = {}) {
    const QString path = folder.filePath(QStringLiteral("Settings.ini"));
    QMap<QString, QString> values =
        ChannelPlanChanges(TChannelPlan(), plan, TSettingsFile::TUnreadable::Replace);
    for (int channel = 0; channel < kChannelCount; ++channel) {
      if (!plan.IsSet(channel))
        values.insert(QStringLiteral("ChannelPlan/") + TChannelPlan::ChannelLetter(channel),
                      plan.UnreadValue(channel));
    }
    if (ports) values.insert(ChannelPortChanges(std::nullopt, *ports));
    QString error;
    if (!values.isEmpty()) TSettingsFile::Save(path, values, TSettingsFile::TUnreadable::Keep, &error);
    document = std::make_unique<TPlanDocument>(path);
  }

  TPlanDocument* operator->() const { return document.get(); }
  TPlanDocument* get() const { return document.get(); }
};
