/*
 * Serves rows held in memory as report records, looked up by index and field name.
 */
#include "SourceLignes.h"

std::shared_ptr<TSourceCode> sourceDeLignes(QList<QVariantMap> lignes) {
    // Counted first, because the capture below moves the list away.
    const auto nombre = static_cast<int>(lignes.size());
    return std::make_shared<TSourceCode>(
        nombre, [lignes = std::move(lignes)](int enregistrement, const QString& champ) {
            return lignes.at(enregistrement).value(champ);
        });
}
