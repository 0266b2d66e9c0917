#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <string>

#include "tests/cli/cli_run.h"

namespace brenmar::testing {

// The JSON array a run printed; fails the test when it is none.
inline QJsonArray JsonArrayOf(const CliRun& run) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << run.out;
  EXPECT_TRUE(document.isArray()) << run.out;
  return document.array();
}

inline std::string Str(const QJsonValue& value) { return value.toString().toStdString(); }

}  // namespace brenmar::testing
