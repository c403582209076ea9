#pragma once

class QObject;

// The start probe (startprobe.cpp), made by the tests' plugin for its key "kelvanestartprobe".
QObject *createStartProbe();
