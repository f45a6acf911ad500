#pragma once

#include "import/Importer.h"
#include "platform/Firebird.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qv::import {

// An import profile: the format of one origin's files (a bank's movement file, say) kept in
// the company under a name, so that its files are imported with the same choices each time.
struct Profile {
    QString name;
    Format format;
};

// The stored profiles' names, in alphabetical order.
QStringList profileNames(fb::Database& company);

// The profile of that name (surrounding spaces aside); none when there is none. Its mapping
// is the kind's stored layout with the profile's columns, widths and choices laid on it.
std::optional<Profile> loadProfile(fb::Database& company, const QString& name);

// Stores the profile under its name (surrounding spaces aside), replacing the profile of
// that name if there is one, in one transaction.
void saveProfile(fb::Database& company, const Profile& profile);

// Deletes the profile of that name (surrounding spaces aside) with its columns; false when
// there was none.
bool deleteProfile(fb::Database& company, const QString& name);

} // namespace qv::import
