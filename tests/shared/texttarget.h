#ifndef VORLIN_TESTS_TEXTTARGET_H
#define VORLIN_TESTS_TEXTTARGET_H

#include <QtCore/QBuffer>
#include <QtCore/QString>
#include <QtCore/QTextStream>

// A text stream into a string or onto a device, padding each write to a
// field width when it has one: the targets a caller's stream may have.
struct TextTarget {
    TextTarget(bool toDevice, int fieldWidth)
        : stream(&string)
    {
        device.open(QIODevice::WriteOnly);
        if (toDevice)
            stream.setDevice(&device);
        stream.setFieldWidth(fieldWidth);
    }

    // Everything written so far, from wherever it went.
    QString written()
    {
        stream.flush();
        return stream.device() ? QString::fromUtf8(device.data()) : string;
    }

    QString string;
    QBuffer device;
    QTextStream stream;
};

#endif
