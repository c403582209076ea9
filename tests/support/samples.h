#pragma once

#include "report/layouts.h"

#include <QColor>
#include <QImage>

// A test-taker and a clinic as the printouts and the profile sheet receive them, for tests that
// need full particulars without caring which.

inline kelvane::report::TestTakerParticulars sampleTestTaker() {
    kelvane::report::TestTakerParticulars p;
    p.code = QStringLiteral("12");
    p.group = QStringLiteral("B");
    p.firstName = QStringLiteral("مريم");
    p.familyName = QStringLiteral("احمدي");
    p.sex = QStringLiteral("زن");
    p.age = QStringLiteral("27");
    p.maritalStatus = QStringLiteral("مجرد");
    p.education = QStringLiteral("ليسانس");
    p.date = QStringLiteral("1402/03/14");
    return p;
}

// With a teal logo picture; printLogo says whether the printouts carry it.
inline kelvane::report::ClinicParticulars sampleClinic(bool printLogo) {
    kelvane::report::ClinicParticulars particulars;
    particulars.name = QStringLiteral("مرکز مشاوره آرامش انديشه");
    particulars.address = QStringLiteral("تهران، خيابان وليعصر، کوچه دوم، پلاک 12");
    particulars.contactLines =
        QStringLiteral("تلفن: 02188888888\r\nهمراه: 09120000000\r\ninfo@example.com\r\n");
    QImage picture(150, 130, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 128));
    particulars.logo = picture;
    particulars.printLogo = printLogo;
    return particulars;
}
