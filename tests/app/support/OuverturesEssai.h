#pragma once

#include <QDesktopServices>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands for the desktop while it lives: records the names of the files the application asks it to open.
class TOuverturesEssai : public QObject {
    Q_OBJECT
public:
    TOuverturesEssai() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ouvrir"); }
    ~TOuverturesEssai() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    TOuverturesEssai(const TOuverturesEssai&) = delete;
    TOuverturesEssai& operator=(const TOuverturesEssai&) = delete;

    QStringList fichiers;

public slots:
    void ouvrir(const QUrl& url) { fichiers << QFileInfo(url.toLocalFile()).fileName(); }
};
