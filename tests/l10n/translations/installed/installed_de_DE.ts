<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>VL_FILENAME</name>
    <message>
        <source>Hello</source>
        <translation>Hallo (installed)</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n Datei (installed)</numerusform>
            <numerusform>%n Dateien (installed)</numerusform>
        </translation>
    </message>
</context>
</TS>
