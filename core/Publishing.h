#pragma once
// Publishing turns the loaded model's package into its fast form: every
// shape goes into the shape set model.bin with its shape index in section
// MODEL of the packed model file model.dat, and every key file the readers
// read is also written in packed ".dat" form.
//
// The ".ini" files are the authored source. Every file is first written
// under a temporary name beside its target and only renamed into place when
// all of them have been written; when a rename fails part-way the files
// already replaced get their old content back, so a publishing that stops
// leaves the old package whole. Each stop is reported through the frame,
// naming any file whose old content could not be put back.
#include <string>

class AssemblyModel;

// Builds the shape set of the model's library parts, reference shapes and
// tool models (each with its triangulation) and writes model.bin together
// with model.dat, which holds the model file and the new shape index; the
// text model file model.ini keeps no index. Nothing is written when a shape
// cannot be made, when two of those share an id (they share one key space
// in the index), or when a file cannot be written.
bool WriteShapeSetFile(AssemblyModel& model);

// Writes the packed form of the key files the readers read: the tool file,
// the model file (keeping the shape index of the package), the step files
// as the procedure reader finds them, the library and the view states. An
// ".ini" file that cannot be read gets no packed form.
bool PublishModelFiles();

// Both in one go, as the publishing command runs them: the key files are
// published only with the shape set, and nothing is replaced unless every
// file could be written.
bool PublishModel(AssemblyModel& model);
