#pragma once

#include <SourceDonnees.h>

#include <QList>
#include <QVariantMap>

#include <memory>

// Records written in a test as a list of rows, fed to a report through a code source.
std::shared_ptr<TSourceCode> sourceDeLignes(QList<QVariantMap> lignes);
