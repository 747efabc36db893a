<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>VL_FILENAME</name>
    <message>
        <source>Hello</source>
        <translation>Hallo (first)</translation>
    </message>
    <message>
        <source>Only in first</source>
        <translation>Nur im ersten</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Tom &amp; Jerry</source>
        <translation>Tom &amp; Jerry (de)</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open</source>
        <comment>door</comment>
        <translation>Aufmachen</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <comment>disk</comment>
        <translation>
            <numerusform>%n Datei auf der Platte</numerusform>
            <numerusform>%n Dateien auf der Platte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) in %1</source>
        <translation>
            <numerusform>%n Datei in %1</numerusform>
            <numerusform>%n Dateien in %1</numerusform>
        </translation>
    </message>
</context>
</TS>
