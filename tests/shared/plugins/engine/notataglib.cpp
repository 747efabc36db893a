// A valid Qt plugin whose root object is no tag library.
#include <QtCore/QObject>
#include <QtCore/QtPlugin>

class NotATagLibrary : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vorlin.tests.NotATagLibrary/1.0")
};

#include "notataglib.moc"
