// analysislib/analysislib: every header of the analysis module service library.
#pragma once

#include <analysislib/array_files.h>
#include <analysislib/file_names.h>
#include <analysislib/format.h>
#include <analysislib/job_counts.h>
#include <analysislib/job_files.h>
#include <analysislib/job_lock.h>
#include <analysislib/job_name.h>
#include <analysislib/memory_pool.h>
#include <analysislib/messages.h>
#include <analysislib/module_main.h>
#include <analysislib/numbering.h>
#include <analysislib/result_check.h>
#include <analysislib/run_context.h>
#include <analysislib/segment_reader.h>
#include <analysislib/system_record.h>
#include <analysislib/unit_system.h>
#include <analysislib/vector_kernels.h>
