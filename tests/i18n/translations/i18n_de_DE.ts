<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>VL_FILENAME</name>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>May</source>
        <comment>month</comment>
        <translation>Mai</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Darf</translation>
    </message>
    <message>
        <source>Hello %1</source>
        <translation>Hallo %1</translation>
    </message>
    <message>
        <source>From %1 to %2</source>
        <translation>Bis %2 ab %1</translation>
    </message>
    <message>
        <source>Dear %1, welcome back.</source>
        <translation>Liebe(r) %1, willkommen zurück.</translation>
    </message>
    <message>
        <source>100%% sure</source>
        <translation>100%% sicher</translation>
    </message>
    <message>
        <source>&lt;b&gt;Bold&lt;/b&gt; %1</source>
        <translation>&lt;b&gt;Fett&lt;/b&gt; %1</translation>
    </message>
    <message numerus="yes">
        <source>One file</source>
        <extracomment>Plural: %n files</extracomment>
        <translation>
            <numerusform>Eine Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has one item</source>
        <comment>cart</comment>
        <extracomment>Plural: %1 has %n items</extracomment>
        <translation>
            <numerusform>%1 hat einen Artikel</numerusform>
            <numerusform>%1 hat %n Artikel</numerusform>
        </translation>
    </message>
</context>
</TS>
