#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

#include "core/collection/collection.h"

namespace brenmar {

// The program's one open collection, shared by the Collection window, the feeds (receive, file
// loads and saves, library files) and the folder import. Null while the collection is off (the
// start-up message said why).
class CollectionHost : public QObject {
  Q_OBJECT
 public:
  explicit CollectionHost(QObject* parent = nullptr) : QObject(parent) {}

  Collection* collection() const { return collection_.get(); }
  void setCollection(std::unique_ptr<Collection> collection) {
    collection_ = std::move(collection);
    Q_EMIT changed();
  }
  // Called by whatever added sounds, tags or notes, so that open views read again.
  void noteChanged() { Q_EMIT changed(); }

 Q_SIGNALS:
  void changed();

 private:
  std::unique_ptr<Collection> collection_;
};

}  // namespace brenmar
